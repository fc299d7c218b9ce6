// Whether the system has room for a number of threads at once.
#pragma once

namespace cli {

// Starts `count` threads that wait until all have started, then lets them end. Throws
// Failure where the system cannot start them all (out of address space for their stacks, or
// at its thread limit): before handing a pool's set-up to a library that does not survive
// a thread failing to start.
void ensureThreadsCanStart(unsigned count);

}  // namespace cli
