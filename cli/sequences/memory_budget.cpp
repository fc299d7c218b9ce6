/*
 * Works out how much memory a run may use and holds its frames to it. The default comes from the
 * kernel's figures, the control group and Slurm, while parseMemorySize reads a limit given as
 * text. Callers of reserve queue by ticket under one mutex; the Reservation they get returns its
 * bytes through release when it ends, which wakes the queue. The budget must therefore outlive its
 * reservations. Once cancel has run, the budget stays cancelled.
 */
#include "sequences/memory_budget.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "base/cli_error.h"
#include "sequences/cgroup_memory.h"
#include "sequences/slurm_allocation.h"

namespace cli {
namespace {

constexpr std::uint64_t kKiB = 1024;

std::optional<std::uint64_t> memAvailable() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kib = 0;
        // Matches a line such as "MemAvailable: 2048 kB", which gives 2097152 bytes; lines that do
        // not parse are passed over.
        if (fields >> name >> kib && name == "MemAvailable:") return kib * kKiB;
    }
    return std::nullopt;
}

// What this process holds in memory now (its resident set), 0 when it cannot be read.
std::uint64_t residentMemory() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (!(statm >> size >> resident) || pageSize <= 0) return 0;
    return resident * static_cast<std::uint64_t>(pageSize);
}

// What the machine can give this process now: MemAvailable, or less where the process's
// control group sets a lower limit. 0 when neither can be read.
std::uint64_t availableMemory() {
    const std::optional<std::uint64_t> machine = memAvailable();
    const std::optional<std::uint64_t> group = cgroupMemoryRoom();
    if (machine && group) return std::min(*machine, *group);
    return machine.value_or(group.value_or(0));
}

// The machine's memory; 0 when it cannot be read.
std::uint64_t physicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace

MemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(other.budget_), bytes_(other.bytes_) {
    // Without a budget the emptied reservation gives nothing back, so the bytes are released once.
    other.budget_ = nullptr;
}

MemoryBudget::Reservation& MemoryBudget::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        // The bytes held so far go back before the new ones are taken over, or they would stay
        // counted for good.
        if (budget_ != nullptr) budget_->release(bytes_);
        budget_ = other.budget_;
        bytes_ = other.bytes_;
        other.budget_ = nullptr;
    }
    return *this;
}

MemoryBudget::Reservation::~Reservation() {
    if (budget_ != nullptr) budget_->release(bytes_);
}

MemoryBudget::Reservation MemoryBudget::reserve(std::uint64_t bytes, std::string_view what) {
    // Checked before a ticket is drawn: such a request could never be served and would block
    // everyone behind it.
    if (bytes > capacity_)
        throw Failure(std::string(what) + " needs " + memoryText(bytes) +
                      " of memory to render, more than the " + memoryText(capacity_) +
                      " this run may use (--memory-limit sets it)");
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    // With a capacity of 10 and 6 held, a request for 5 waits, and a later one for 2 waits behind
    // it although it would fit.
    changed_.wait(lock,
                  [&] { return cancelled_ || (ticket == serving_ && held_ + bytes <= capacity_); });
    if (cancelled_) throw Failure("the run was stopped");
    held_ += bytes;
    ++serving_;
    changed_.notify_all();  // the next in line may fit as well
    return Reservation(this, bytes);
}

void MemoryBudget::cancel() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex so that a waiter between its check and its sleep cannot miss the
        // wake-up.
        cancelled_ = true;
    }
    changed_.notify_all();
}

void MemoryBudget::release(std::uint64_t bytes) {
    {
        const std::lock_guard lock(mutex_);
        held_ -= bytes;
    }
    // Wakes all, since only the waiter whose ticket is being served can go on and notify_one might
    // pick another.
    changed_.notify_all();
}

std::uint64_t defaultMemoryBudget() {
    std::uint64_t available = availableMemory();
    if (available == 0) {  // no /proc: the machine's memory, else no limit at all
        available = physicalMemory();
        if (available == 0) return std::numeric_limits<std::uint64_t>::max();
    }
    // A Slurm job's memory is a limit like a control group's: what the process holds already
    // (the module and libraries loaded) counts against it.
    if (const std::optional<std::uint64_t> allocated = slurmAllocation().memory) {
        const std::uint64_t held = residentMemory();
        // The comparison keeps the unsigned subtraction from wrapping when the process already
        // holds more than it was allocated.
        available = std::min(available, *allocated > held ? *allocated - held : 0);
    }
    // Dividing first keeps the product from overflowing.
    return available / 10 * 9;
}

std::optional<std::string> memoryLimitWarning(std::uint64_t limit, std::uint64_t machine,
                                              std::optional<std::uint64_t> group) {
    std::string over;
    if (machine > 0 && limit > machine)
        over = "this machine's " + memoryText(machine) + " of memory";
    else if (group && limit > *group)
        over = "the " + memoryText(*group) + " that this process's control group leaves it";
    else
        return std::nullopt;
    return "--memory-limit " + memoryText(limit) + " is more than " + over +
           ": frames are admitted that may not fit, and the system may stop the run for lack of "
           "memory";
}

std::optional<std::string> memoryLimitWarning(std::uint64_t limit) {
    return memoryLimitWarning(limit, physicalMemory(), cgroupMemoryRoom());
}

std::string memoryText(std::uint64_t bytes) {
    const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // 1536 bytes become 1.5 and print as "1.5 KiB"; from 10 up the decimal is dropped.
    while (value >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    if (unit == 0)
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else
        std::snprintf(text, sizeof text, value < 10.0 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    return text;
}

std::uint64_t parseMemorySize(std::string_view option, std::string_view text) {
    const auto fail = [&] {
        return UsageError(std::string(option) + " expects a size such as 512M or 8G, not '" +
                          std::string(text) + "'");
    };
    double number = 0.0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
    // from_chars also reads "inf" and "nan", which are refused here. The fixed format takes no
    // exponent, so "1e3" stops at "e3" and fails as a unit.
    if (ec != std::errc{} || !std::isfinite(number) || number < 0.0) throw fail();
    std::string_view unit = text.substr(static_cast<std::size_t>(end - text.data()));
    double scale = 1.0;
    if (!unit.empty()) {
        const std::string_view prefixes = "KMGT";
        const std::size_t power = prefixes.find(static_cast<char>(std::toupper(unit.front())));
        if (power == std::string_view::npos) throw fail();
        // The prefix's place gives the power: G is at 2, so "1.5G" is 1.5 * 1024^3 = 1610612736
        // bytes.
        scale = std::pow(1024.0, static_cast<double>(power + 1));
        unit.remove_prefix(1);
        if (unit != "" && unit != "B" && unit != "iB") throw fail();
    }
    const double bytes = std::floor(number * scale);
    if (bytes < 1.0) throw UsageError(std::string(option) + " must be more than nothing");
    // The bound lies just under 2^64, about 1.845e19, so the cast below stays in range.
    if (bytes >= 1.8e19) throw fail();
    return static_cast<std::uint64_t>(bytes);
}

}  // namespace cli
