/*
 * Keeps bytes in an anonymous in-memory file that other code can open by a /proc path, then hands
 * them on in pieces of up to 1 MiB. Bytes arrive through that path, through the descriptor, or
 * from another descriptor by readAll. They leave by writeAll to a plain descriptor or by copyTo
 * through the checked proxy; both read at explicit offsets, so the descriptor's file position
 * stays where it was.
 */
#include "outputs/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "base/cli_error.h"

namespace cli {
namespace {

constexpr std::size_t kCopyBytes = std::size_t{1} << 20;

}  // namespace

MemoryFile::MemoryFile(const std::string& purpose) : fd_(::memfd_create("parquell", MFD_CLOEXEC)) {
    if (fd_ < 0)
        throw Failure("cannot write " + purpose +
                      ": no file in memory: " + std::generic_category().message(errno));
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    // Tried here so that an unusable path fails at construction, with its reason, and not later
    // inside the library that opens it.
    if (::access(path_.c_str(), R_OK | W_OK) != 0) {
        // Saved first, since close may change errno; the close is needed because a constructor
        // that throws gets no destructor call.
        const int error = errno;
        ::close(fd_);
        throw Failure("cannot write " + purpose + ": it is written through " + path_ +
                      ", which cannot be opened (is /proc mounted?): " +
                      std::generic_category().message(error));
    }
}

MemoryFile::~MemoryFile() { ::close(fd_); }

bool MemoryFile::copyTo(CheckedWriteProxy& out) const {
    std::vector<char> buffer(kCopyBytes);
    for (std::int64_t offset = 0;;) {
        const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        const auto bytes = static_cast<std::size_t>(n);
        // A short count is a failure too: nothing here retries the rest.
        if (out.pwrite(buffer.data(), bytes, offset) != bytes) return false;
        offset += n;
    }
}

int MemoryFile::readAll(int fd) {
    std::vector<char> buffer(kCopyBytes);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t written =
                ::write(fd_, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno == EINTR) continue;
            // A write that takes nothing is reported as ENOSPC, since retrying it could loop
            // forever.
            if (written <= 0) return written < 0 ? errno : ENOSPC;
            done += written;
        }
    }
}

int MemoryFile::writeAll(int fd) const {
    std::vector<char> buffer(kCopyBytes);
    for (std::int64_t offset = 0;;) {
        const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        // A pipe may take part of a piece: if 65536 of 1048576 bytes go, the next write starts at
        // byte 65536 with 983040 left.
        for (ssize_t done = 0; done < n;) {
            const ssize_t written =
                ::write(fd, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return written < 0 ? errno : ENOSPC;
            done += written;
        }
        offset += n;
    }
}

}  // namespace cli
