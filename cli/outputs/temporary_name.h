// The names of the tool's temporary files: ".parquell-" and 16 hexadecimal digits, a fixed mix
// of the file's own inode number, then ".part". A file bears such a name only if it was made
// under it: a copy, or any other file named alike, has another inode and so another name.
// Short and of a fixed length, so that a temporary name never exceeds a file system's name
// limit that the output's own name keeps to.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

constexpr std::size_t kTemporaryNameLength = 10 + 16 + 5;

// The name, in fixed storage (with its terminating zero): what a signal-safe caller may make.
std::array<char, kTemporaryNameLength + 1> temporaryNameOf(ino_t inode);

// Whether `name` is the name of the tool's temporary file with that inode.
bool isTemporaryNameOf(std::string_view name, ino_t inode);

// Whether `name` has the form of one, whatever file it is.
bool hasTemporaryNameForm(std::string_view name);

}  // namespace cli
