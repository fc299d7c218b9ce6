#include "outputs/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>

#include "base/cli_error.h"
#include "base/limits.h"
#include "outputs/temporary_name.h"

namespace cli {
namespace {

// The temporary files in the making, reachable from a signal handler: fixed storage, and a flag
// per slot that is set only once the slot's path is complete. Each job has one file in the
// making at a time, so a slot per job the options allow guards every one.
constexpr int kSlots = static_cast<int>(kMaxThreads);
constexpr std::size_t kPathCapacity = 4096;
std::array<std::array<char, kPathCapacity>, kSlots> gTempPaths{};
std::array<std::atomic<bool>, kSlots> gSlotUsed{};
std::array<std::atomic<bool>, kSlots> gSlotReady{};
static_assert(std::atomic<bool>::is_always_lock_free);

// Numbers the temporary files of this process, so that concurrent writes never race for a name.
std::atomic<unsigned long> gNextSerial{0};

constexpr std::array kFatalSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

int claimSlot(const std::string& path) {
    if (path.size() >= kPathCapacity) return -1;
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        const auto at = static_cast<std::size_t>(i);
        if (gSlotUsed[at].compare_exchange_strong(expected, true)) {
            std::memcpy(gTempPaths[at].data(), path.c_str(), path.size() + 1);
            gSlotReady[at].store(true);
            return i;
        }
    }
    return -1;  // more files in flight than slots: written all the same, just not guarded
}

void releaseSlot(int slot) {
    if (slot < 0) return;
    const auto at = static_cast<std::size_t>(slot);
    gSlotReady[at].store(false);
    gSlotUsed[at].store(false);
}

void removeTemporariesAndExit(int signal) {
    const int interruptedErrno = errno;  // the interrupted code's, as every handler must keep it
    for (std::size_t i = 0; i < kSlots; ++i)
        if (gSlotReady[i].load()) ::unlink(gTempPaths[i].data());
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);  // delivered as the handler returns, with the default action
    errno = interruptedErrno;
}

std::string errnoText(int error = errno) { return std::generic_category().message(error); }

}  // namespace

ReplacementFile::ReplacementFile(std::filesystem::path target) : target_(std::move(target)) {
    const std::filesystem::path directory =
        target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    // O_EXCL makes the name ours alone; mode 0666 lets the umask decide, as for any new file.
    // The name is registered before the file exists, so that a signal on any thread finds
    // every file there is. A name taken already holds this process's id: a dead process's.
    for (unsigned attempt = 0;; ++attempt) {
        temp_ = directory / temporaryName(::getpid(), gNextSerial++);
        slot_ = claimSlot(temp_.string());
        fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        const int error = errno;
        releaseSlot(slot_);
        slot_ = -1;
        if (error != EEXIST || attempt >= 1000)
            throw Failure("cannot write in directory " + quotedPath(directory) + ": " +
                          errnoText(error));
    }
    // The lock tells a later run that this file is in use; nobody else has it yet.
    ::flock(fd_, LOCK_EX | LOCK_NB);
}

ReplacementFile::~ReplacementFile() {
    if (!committed_) ::unlink(temp_.c_str());
    if (fd_ >= 0) ::close(fd_);
    releaseSlot(slot_);
}

void ReplacementFile::commit() {
    const auto fail = [&](int error) {
        return Failure("cannot write " + quotedPath(target_) + ": " + errnoText(error));
    };
    struct stat replaced {};
    if (::stat(target_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode) &&
        ::fchmod(fd_, replaced.st_mode & 0777) != 0)
        throw fail(errno);
    if (::fsync(fd_) != 0) throw fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw fail(errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) throw fail(errno);
    committed_ = true;
}

void removeTemporaryFilesOnInterrupt() {
    struct sigaction handler {};
    handler.sa_handler = removeTemporariesAndExit;
    sigemptyset(&handler.sa_mask);
    for (const int signal : kFatalSignals) sigaddset(&handler.sa_mask, signal);
    for (const int signal : kFatalSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &handler, nullptr);
    }
}

}  // namespace cli
