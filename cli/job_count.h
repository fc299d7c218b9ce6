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
// as many as fit in half the machine's memory at `frameBytes` a frame. `jobs` and `threads`
// are the command line's (0: not given); `frames` the frames to render.
JobPlan planJobs(unsigned jobs, unsigned threads, std::size_t frames, std::uint64_t frameBytes,
                 unsigned cores, std::uint64_t memoryBytes);

// The machine's cores and physical memory.
unsigned coreCount();
std::uint64_t physicalMemory();

}  // namespace cli
