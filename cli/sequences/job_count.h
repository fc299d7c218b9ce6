// How many frames of a sequence render at once, and on how many threads each, when the
// command line does not say.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cli {

struct JobPlan {
    unsigned jobs = 1;     // frames in flight
    unsigned threads = 0;  // iterate threads per frame; 0: one per core
};

// Each frame spends most of its time reading and writing its files, on one thread, and the
// effect's share on its iterate threads: so one frame per core, each on cores / jobs threads,
// as many as fit in the run's memory budget at `frameBytes` a frame (the budget still admits
// each frame by its own size). `jobs` and `threads` are the command line's (0: not given);
// `frames` the frames to render.
JobPlan planJobs(unsigned jobs, unsigned threads, std::size_t frames, std::uint64_t frameBytes,
                 unsigned cores, std::uint64_t budgetBytes);

// The cores this process may run on: the machine's, as far as its CPU affinity allows (which a
// cpuset control group or a scheduler's binding sets) and within a Slurm job's CPUs.
unsigned coreCount();

}  // namespace cli
