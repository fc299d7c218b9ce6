// A file held in memory that a library writes by its path, as it would a file on disk, so that
// its bytes then go to the output through checked writes: for a library whose own file calls
// leave some failed writes unseen (libtiff's, at close).
#pragma once

#include <string>

#include "outputs/checked_write_proxy.h"

namespace cli {

class MemoryFile {
public:
    // Throws Failure naming `purpose` when no such file can be made or opened by its path.
    explicit MemoryFile(const std::string& purpose);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // The path that opens this file ("/proc/self/fd/N"), and the file open for reading and
    // writing.
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }

    // Appends all that can be read from `fd` until its end; 0, or the error that a read or a
    // write met.
    int readAll(int fd);
    // Writes every byte of the file to `fd` in order, as a pipe takes them; 0, or the error
    // that a write met.
    int writeAll(int fd) const;

    // Writes every byte of the file through `out`, from its start; false when a read or a write
    // failed (out.failure() tells why a write did).
    bool copyTo(CheckedWriteProxy& out) const;

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace cli
