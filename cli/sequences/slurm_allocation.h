// What Slurm gave the job that this process runs in (a farm's task, or a shell in an
// allocation), read from the variables that it sets in the job's environment: the cores and
// the memory that the run's defaults keep within, where the node enforces neither (no
// cgroup confinement) or enforces them in a way the process does not see.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

namespace cli {

struct SlurmAllocation {
    std::optional<unsigned> cpus;         // SLURM_CPUS_PER_TASK, else SLURM_CPUS_ON_NODE
    std::optional<std::uint64_t> memory;  // bytes: SLURM_MEM_PER_NODE, else per CPU times CPUs
};

// Nothing outside a Slurm job (no SLURM_JOB_ID). `variable` looks a variable up.
SlurmAllocation slurmAllocation(const std::function<const char*(const char*)>& variable =
                                    [](const char* name) {
                                        return static_cast<const char*>(std::getenv(name));
                                    });

}  // namespace cli
