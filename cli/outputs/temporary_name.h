// The names of the tool's temporary files: ".parquell-", 16 hexadecimal digits, a fixed mix of
// the file's own inode number, "-", 12 more, the tag of the kernel that made it (a mix of its
// boot id), then ".part". A file bears such a name only if it was made under it: a copy, or
// any other file named alike, has another inode and so another name. The kernel's tag tells
// the files whose locks this machine sees from those made by another machine that shares the
// folder, whose locks a network file system may not show here. Short and of a fixed length, so
// that a temporary name never exceeds a file system's name limit that the output's own name
// keeps to.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

constexpr std::size_t kTemporaryNameLength = 10 + 16 + 1 + 12 + 5;

// The name that this kernel gives a file, in fixed storage (with its terminating zero): what a
// signal-safe caller may make.
std::array<char, kTemporaryNameLength + 1> temporaryNameOf(ino_t inode);
// The name that the kernel of this tag (its last 12 digits) gives it.
std::array<char, kTemporaryNameLength + 1> temporaryNameOf(ino_t inode, std::uint64_t kernel);

// This kernel's tag: a mix of its boot id, else of the host's name.
std::uint64_t thisKernelTag();

// Who made the file that bears `name`, if it is the tool's temporary file with that inode: a
// process of this kernel, whose lock this process sees as long as it lives; or another (a
// machine sharing the folder, a kernel since rebooted, or a version of the tool whose names
// bore no kernel's tag: ".parquell-", the 16 digits of the inode, ".part").
enum class TemporaryMaker { kNone, kThisKernel, kOtherKernel };
TemporaryMaker temporaryMakerOf(std::string_view name, ino_t inode);

// Whether `name` has the form of one, of this version or an earlier, whatever file it is.
bool hasTemporaryNameForm(std::string_view name);

}  // namespace cli
