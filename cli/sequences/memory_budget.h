// The memory a run may take, shared by the frames it renders at once. A frame is admitted only
// when what it will hold fits beside the frames in flight; one that cannot fit even alone is
// refused with the size it needs, so that the run ends with a message and not at the hands of
// the kernel's out-of-memory killer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t capacity) : capacity_(capacity) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Bytes given back when it ends.
    class Reservation {
    public:
        Reservation() = default;
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        ~Reservation();

    private:
        friend class MemoryBudget;
        Reservation(MemoryBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
        MemoryBudget* budget_ = nullptr;
        std::uint64_t bytes_ = 0;
    };

    // Waits until `bytes` fit beside the reservations held, in the order asked, and takes them.
    // Throws Failure when they exceed the whole budget (`what` names the frame: "'in.exr'"), or
    // once cancelled.
    Reservation reserve(std::uint64_t bytes, std::string_view what);

    // Ends every wait, present and future: the run is stopping.
    void cancel();

    std::uint64_t capacity() const { return capacity_; }

private:
    void release(std::uint64_t bytes);

    const std::uint64_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t held_ = 0;
    std::uint64_t nextTicket_ = 0;  // first come, first served: a large frame is not overtaken
    std::uint64_t serving_ = 0;
    bool cancelled_ = false;
};

// The budget of a run that sets none: nine tenths of what the machine can give this process now
// (MemAvailable, or less where the process's control group sets a lower limit or a Slurm job
// was given less), the rest left
// for the estimates' margin and for everything else on the machine.
std::uint64_t defaultMemoryBudget();

// The warning for a --memory-limit of `limit` over the machine's memory (`machine`, 0 when not
// known) or over the room that a control group above the process leaves it (`group`): the run
// would admit frames that the kernel cannot give it. Nothing when it fits under both.
std::optional<std::string> memoryLimitWarning(std::uint64_t limit, std::uint64_t machine,
                                              std::optional<std::uint64_t> group);

// The same for this machine and process.
std::optional<std::string> memoryLimitWarning(std::uint64_t limit);

// "512 MiB", "7.3 GiB": sizes as messages give them.
std::string memoryText(std::uint64_t bytes);

// A size of --memory-limit: a whole or decimal number with K, M, G or T (powers of 1024, an
// optional "iB" or "B" after them) or none (bytes). Throws UsageError naming `option`.
std::uint64_t parseMemorySize(std::string_view option, std::string_view text);

}  // namespace cli
