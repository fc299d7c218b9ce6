/*
 * Each limit is worked out on its own, and text that does not parse counts as absent, so the next
 * variable is tried or the limit stays unset without an error.
 */
#include "sequences/slurm_allocation.h"

#include <charconv>
#include <cstring>

namespace cli {
namespace {

// A whole number above zero, as Slurm writes them; nothing for anything else.
std::optional<std::uint64_t> positive(const char* text) {
    if (text == nullptr) return std::nullopt;
    std::uint64_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [at, ec] = std::from_chars(text, end, value);
    // Parsing stops at the first non-digit, so the end check turns "4096M" into nothing instead of
    // 4096.
    if (ec != std::errc{} || at != end || value == 0) return std::nullopt;
    return value;
}

constexpr std::uint64_t kMegabyte = 1024 * 1024;  // Slurm's memory sizes are in MiB

}  // namespace

SlurmAllocation slurmAllocation(const std::function<const char*(const char*)>& variable) {
    SlurmAllocation allocation;
    if (variable("SLURM_JOB_ID") == nullptr) return allocation;
    const std::optional<std::uint64_t> onNode = positive(variable("SLURM_CPUS_ON_NODE"));
    std::optional<std::uint64_t> cpus = positive(variable("SLURM_CPUS_PER_TASK"));
    if (!cpus) cpus = onNode;
    // A count above 1048576 leaves cpus unset, and the bound keeps the cast lossless.
    if (cpus && *cpus <= 1u << 20) allocation.cpus = static_cast<unsigned>(*cpus);
    const auto megabytes = [](std::uint64_t mb) -> std::optional<std::uint64_t> {
        if (mb > UINT64_MAX / kMegabyte) return std::nullopt;
        return mb * kMegabyte;
    };
    // Per-CPU memory is multiplied by the node's CPUs, even when cpus came from the task's count:
    // 2048 with 16 on the node gives 32768 MiB.
    if (const std::optional<std::uint64_t> perNode = positive(variable("SLURM_MEM_PER_NODE")))
        allocation.memory = megabytes(*perNode);
    else if (const std::optional<std::uint64_t> perCpu = positive(variable("SLURM_MEM_PER_CPU"));
             perCpu && onNode && *perCpu <= UINT64_MAX / *onNode)
        allocation.memory = megabytes(*perCpu * *onNode);
    return allocation;
}

}  // namespace cli
