/*
 * Sweeps one directory for temporary files that no run is still writing, and counts those it
 * removes. Each entry passes the cheap tests first (name, file type, maker, use by this run, age),
 * and what is left is opened, compared with the file examined, locked and unlinked. An entry that
 * fails a test is skipped without an error.
 */
#include "outputs/stale_temporary_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

#include "outputs/temporary_name.h"

namespace cli {
namespace {

// Removes the file if it is the regular file that was examined and no process holds it
// locked; the lock is kept until it is gone.
bool removeIfUnlocked(const std::filesystem::path& path, const struct stat& examined) {
    // O_NOFOLLOW refuses a symbolic link put here since the examination, and O_NONBLOCK keeps the
    // open from waiting on a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // The order matters: identity is checked before the lock is tried, and the unlink runs only
    // with the lock held. LOCK_NB makes a file in use fail at once instead of waiting for its
    // writer.
    const bool removed = ::fstat(fd, &info) == 0 && info.st_dev == examined.st_dev &&
                         info.st_ino == examined.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                         ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

// Whether the file was last written more than `age` ago.
bool olderThan(const struct stat& info, std::chrono::seconds age) {
    const auto written = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
    // A modification time in the future gives a negative difference, so such a file does not count
    // as old.
    return std::chrono::system_clock::now() - written > age;
}

}  // namespace

bool isFile(const std::filesystem::path& path, dev_t device, ino_t inode) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

int removeStaleTemporaryFiles(const std::filesystem::path& directory, const UsedByRun& usedByRun) {
    int removed = 0;
    std::error_code error;
    // A directory that cannot be opened gives 0; an error midway ends the sweep with the count so
    // far.
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!hasTemporaryNameForm(name)) continue;
        struct stat info {};
        if (::lstat(entry->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const TemporaryMaker maker = temporaryMakerOf(name, info.st_ino);
        if (maker == TemporaryMaker::kNone || (usedByRun && usedByRun(info.st_dev, info.st_ino)))
            continue;
        if (maker == TemporaryMaker::kOtherKernel && !olderThan(info, kOtherKernelsTemporaryAge))
            continue;
        if (removeIfUnlocked(entry->path(), info)) ++removed;
    }
    return removed;
}

}  // namespace cli
