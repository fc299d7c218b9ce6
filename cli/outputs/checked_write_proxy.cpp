/*
 * Sends an image writer's output to a file descriptor and remembers the first write error. The
 * sequential calls keep their place in m_pos and hand over to the positioned ones, so both kinds
 * of write pass the same checks and retries. The error and the size are atomics, updated without a
 * lock.
 */
#include "outputs/checked_write_proxy.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace cli {

CheckedWriteProxy::CheckedWriteProxy(int fd) : IOProxy("", Write), fd_(fd) {}

size_t CheckedWriteProxy::read(void* buffer, size_t size) {
    const size_t done = pread(buffer, size, m_pos);
    m_pos += static_cast<int64_t>(done);
    return done;
}

size_t CheckedWriteProxy::write(const void* buffer, size_t size) {
    const size_t done = pwrite(buffer, size, m_pos);
    m_pos += static_cast<int64_t>(done);
    return done;
}

size_t CheckedWriteProxy::pread(void* buffer, size_t size, int64_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, size - done,
                                  offset + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

size_t CheckedWriteProxy::pwrite(const void* buffer, size_t size, int64_t offset) {
    if (offset < 0) {
        noteFailure(EINVAL);
        return 0;
    }
    size_t done = 0;
    while (done < size) {
        // A short write is continued from where it stopped; a signal that came before any byte
        // moved just repeats the call.
        const ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, size - done,
                                   offset + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            noteFailure(n < 0 ? errno : ENOSPC);  // no progress at all: the disk is full
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The size is the furthest end written, so going back to patch a header does not shrink it:
    // ends of 300, then 20, leave 300. A failed exchange reloads `known` for the next comparison.
    const std::int64_t end = offset + static_cast<std::int64_t>(done);
    for (std::int64_t known = size_.load();
         end > known && !size_.compare_exchange_weak(known, end);) {
    }
    return done;
}

size_t CheckedWriteProxy::size() const { return static_cast<size_t>(size_.load()); }

std::optional<std::string> CheckedWriteProxy::failure() const {
    const int error = firstError_.load();
    if (error == 0) return std::nullopt;
    return std::generic_category().message(error);
}

void CheckedWriteProxy::noteFailure(int error) {
    // Succeeds only while the stored error is still 0, so later failures leave the first in place.
    int none = 0;
    firstError_.compare_exchange_strong(none, error);
}

}  // namespace cli
