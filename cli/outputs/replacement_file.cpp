#include "outputs/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "base/cli_error.h"
#include "outputs/interrupted_writes.h"
#include "outputs/temporary_name.h"

namespace cli {
namespace {

// Numbers the names that files are first made under where the file system cannot make a file
// without a name, so that concurrent writes never race for one.
std::atomic<unsigned long> gNextSerial{0};

std::string errnoText(int error = errno) { return std::generic_category().message(error); }

// A path in fixed storage. A creation window builds paths without allocating: a signal handler
// that waits for the window may have interrupted a thread that holds the allocator's lock.
class PathBuffer {
public:
    bool set(std::string_view directory, std::string_view name) {
        if (directory.size() + 1 + name.size() >= text_.size()) return false;
        std::memcpy(text_.data(), directory.data(), directory.size());
        text_[directory.size()] = '/';
        std::memcpy(text_.data() + directory.size() + 1, name.data(), name.size());
        text_[directory.size() + 1 + name.size()] = '\0';
        return true;
    }
    bool setTemporaryName(std::string_view directory, ino_t inode) {
        const std::array<char, kTemporaryNameLength + 1> name = temporaryNameOf(inode);
        return set(directory, {name.data(), kTemporaryNameLength});
    }
    const char* c_str() const { return text_.data(); }

private:
    std::array<char, 4096> text_{};
};

// The temporary file, open, locked and under the name of its inode; fd -1 and errno set when
// it could not be made.
struct NewFile {
    int fd = -1;
    int guard = -1;
    PathBuffer path;
};

// The lock that tells other runs the file is in use. Where the file system has no locks it
// stays unlocked, and the cleanup, which needs the lock to remove a file, removes nothing.
void lock(int fd) { (void)::flock(fd, LOCK_EX); }

// Gives an unnamed file (O_TMPFILE) the name `path`; false with errno set when it cannot.
bool linkUnnamed(int fd, const char* path) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) return false;
    return ::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0;  // without /proc, as root
}

// Locks the file and gives it the name of its inode by `giveName(path)`, which answers
// whether it did; false with errno set.
template <typename GiveName>
bool lockAndName(int fd, std::string_view directory, CreationWindow& window, NewFile& file,
                 GiveName giveName) {
    lock(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    if (!file.path.setTemporaryName(directory, info.st_ino)) {
        errno = ENAMETOOLONG;
        return false;
    }
    file.guard = window.guard(file.path.c_str());
    if (giveName(file.path.c_str())) return true;
    const int error = errno;
    releaseGuard(file.guard);
    file.guard = -1;
    errno = error;
    return false;
}

// Made without a name (O_TMPFILE), locked, then linked under the name of its inode: nobody
// sees the file before it is locked. A name taken (EEXIST) is a file that is not ours, since
// it has another inode: another file is made. Leaves file.fd at -1 where the file system or
// the process cannot do this.
void createUnnamed(const std::string& directory, CreationWindow& window, NewFile& file) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0) return;
        if (lockAndName(fd, directory, window, file,
                        [fd](const char* path) { return linkUnnamed(fd, path); })) {
            file.fd = fd;
            return;
        }
        const int error = errno;
        ::close(fd);
        if (error != EEXIST) return;
    }
}

// Renames the file made under `first` to `path`, never over a file of that name.
bool renameToTemporaryName(const PathBuffer& first, const char* path) {
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, path, RENAME_NOREPLACE) == 0) return true;
    // A file system that cannot refuse to replace: a name of this form is ours or nobody's.
    return errno == EINVAL && ::rename(first.c_str(), path) == 0;
}

// Made under a name that no cleanup considers, locked, then renamed to the name of its inode.
// A process killed between the two leaves an empty file of the first name.
void createNamed(const std::string& directory, CreationWindow& window, NewFile& file) {
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".parquell-%ld-%lu.new", static_cast<long>(::getpid()),
                      gNextSerial++);
        PathBuffer first;
        if (!first.set(directory, name)) {
            errno = ENAMETOOLONG;
            return;
        }
        const int firstGuard = window.guard(first.c_str());
        const int fd = ::open(first.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const bool named =
            fd >= 0 && lockAndName(fd, directory, window, file, [&first](const char* path) {
                return renameToTemporaryName(first, path);
            });
        const int error = errno;
        if (fd >= 0 && !named) {
            ::unlink(first.c_str());
            ::close(fd);
        }
        releaseGuard(firstGuard);
        if (named) {
            file.fd = fd;
            return;
        }
        errno = error;
        if (error != EEXIST) return;  // EEXIST: a dead process's name, or a file not ours
    }
}

// Gives the new file the owner and group of the one it replaces as far as this process may: all
// of them as root, otherwise a group that this process is in. Returns 0 or the error.
int keepOwner(int fd, const struct stat& replaced) {
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) == 0) return 0;
    if (errno != EPERM && errno != EINVAL) return errno;  // EINVAL: an id this namespace lacks
    if (::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0) return 0;
    return errno == EPERM || errno == EINVAL ? 0 : errno;
}

// The file that `path` leads to once the symbolic links that it names are followed, whether
// or not that file exists; the links of its directories are the kernel's to follow.
std::filesystem::path linkedFile(const std::filesystem::path& path) {
    constexpr int kMaxLinks = 40;  // as the kernel follows them (ELOOP)
    std::filesystem::path file = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(file, error)) return file;
        const std::filesystem::path next = std::filesystem::read_symlink(file, error);
        if (error) throw Failure("cannot write " + quotedPath(path) + ": " + error.message());
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    throw Failure("cannot write " + quotedPath(path) + ": " + errnoText(ELOOP));
}

}  // namespace

ReplacementFile::ReplacementFile(const std::filesystem::path& target)
    : target_(linkedFile(target)) {
    const std::filesystem::path directory =
        target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    const std::string directoryText = directory.string();
    NewFile file;
    int error = 0;
    {
        CreationWindow window;
        createUnnamed(directoryText, window, file);
        if (file.fd < 0) createNamed(directoryText, window, file);
        error = errno;
    }
    if (file.fd < 0)
        throw Failure("cannot write in directory " + quotedPath(directory) + ": " +
                      errnoText(error));
    fd_ = file.fd;
    guard_ = file.guard;
    temp_ = file.path.c_str();
}

ReplacementFile::~ReplacementFile() {
    if (!committed_) ::unlink(temp_.c_str());
    if (fd_ >= 0) ::close(fd_);
    releaseGuard(guard_);
}

void ReplacementFile::commit() {
    const auto fail = [&](int error) {
        return Failure("cannot write " + quotedPath(target_) + ": " + errnoText(error));
    };
    struct stat replaced {};
    if (::stat(target_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
        if (const int error = keepOwner(fd_, replaced); error != 0) throw fail(error);
        if (::fchmod(fd_, replaced.st_mode & 0777) != 0) throw fail(errno);
    }
    if (::fsync(fd_) != 0) throw fail(errno);
    // The lock stays with a second descriptor of the file until it has its final name, while
    // the first is closed and checked (where closing reports a write, as over NFS).
    const int lockHolder = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (lockHolder < 0) throw fail(errno);
    const int fd = fd_;
    fd_ = lockHolder;
    if (::close(fd) != 0) throw fail(errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) throw fail(errno);
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace cli
