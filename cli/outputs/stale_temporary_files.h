// Temporary files that a killed run of the tool left behind (kill -9, a crash, a power cut):
// removed by the next run that writes beside them. A file is stale when it is provably one of
// the tool's (its name is the one its own inode gives, see temporary_name.h) and nobody holds
// the lock that a writing run keeps on it from before its name appears until it is renamed
// into place. Process ids play no part, so runs in other PID namespaces are told apart alike.
// A file that another kernel made (see temporary_name.h) is stale only once it is also older
// than kOtherKernelsTemporaryAge: another machine's lock on a file in a shared folder reaches
// this one only where the network file system forwards locks (NFS mounted without nolock or
// local_lock, Lustre with flock), and no frame takes a day to write.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace cli {

constexpr std::chrono::hours kOtherKernelsTemporaryAge{24};

// Whether the run reads or writes the file with this device and inode: never removed.
using UsedByRun = std::function<bool(dev_t device, ino_t inode)>;

// Whether `path` names the file with this device and inode (following links).
bool isFile(const std::filesystem::path& path, dev_t device, ino_t inode);

// Removes the stale temporary files of this tool in the directory; returns how many. Files
// that cannot be examined are left alone.
int removeStaleTemporaryFiles(const std::filesystem::path& directory, const UsedByRun& usedByRun);

}  // namespace cli
