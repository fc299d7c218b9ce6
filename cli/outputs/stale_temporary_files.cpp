#include "outputs/stale_temporary_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "outputs/temporary_name.h"

namespace cli {
namespace {

bool processExists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Removes the file if it is a regular file that no process holds locked; the lock is kept
// until it is gone, so that nobody can take the name up meanwhile.
bool removeIfUnlocked(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool removed = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

}  // namespace

int removeStaleTemporaryFiles(const std::filesystem::path& directory) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<pid_t> owner = temporaryNameOwner(entry->path().filename().string());
        // A name with this process's own id is a dead process's that had the same id (as a
        // container's first process has in every run): this process's own files are locked.
        if (!owner || (*owner != ::getpid() && processExists(*owner))) continue;
        if (removeIfUnlocked(entry->path())) ++removed;
    }
    return removed;
}

}  // namespace cli
