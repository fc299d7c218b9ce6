#include "replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>

#include "cli_error.h"

namespace cli {
namespace {

// The temporary files in the making, reachable from a signal handler: fixed storage, and a flag
// per slot that is set only once the slot's path is complete.
constexpr int kSlots = 256;
constexpr std::size_t kPathCapacity = 4096;
std::array<std::array<char, kPathCapacity>, kSlots> gTempPaths{};
std::array<std::atomic<bool>, kSlots> gSlotUsed{};
std::array<std::atomic<bool>, kSlots> gSlotReady{};
static_assert(std::atomic<bool>::is_always_lock_free);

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
    for (std::size_t i = 0; i < kSlots; ++i)
        if (gSlotReady[i].load()) ::unlink(gTempPaths[i].data());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string errnoText(int error = errno) { return std::generic_category().message(error); }

}  // namespace

ReplacementFile::ReplacementFile(std::filesystem::path target) : target_(std::move(target)) {
    const std::filesystem::path directory =
        target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    std::string stem = ".";
    stem += target_.filename().string();
    stem += '.';
    // O_EXCL makes the name ours alone; mode 0666 lets the umask decide, as for any new file.
    for (unsigned attempt = 0;; ++attempt) {
        temp_ = directory / (stem + std::to_string(::getpid()) + "-" +
                             std::to_string(attempt) + ".part");
        const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            // Registered only once created, so an interrupt never removes another's file.
            slot_ = claimSlot(temp_.string());
            return;
        }
        const int error = errno;
        if (error != EEXIST || attempt >= 1000)
            throw Failure("cannot write in directory '" + directory.string() +
                          "': " + errnoText(error));
    }
}

ReplacementFile::~ReplacementFile() {
    if (!committed_) ::unlink(temp_.c_str());
    releaseSlot(slot_);
}

void ReplacementFile::commit() {
    const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const std::string syncError = synced ? std::string() : errnoText();
    if (fd >= 0) ::close(fd);
    if (!synced) throw Failure("cannot write '" + target_.string() + "': " + syncError);
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        throw Failure("cannot write '" + target_.string() + "': " + errnoText());
    committed_ = true;
}

void removeTemporaryFilesOnInterrupt() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, removeTemporariesAndExit);
}

}  // namespace cli
