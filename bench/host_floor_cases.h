#pragma once

namespace pqbench {

// Our host's iterate suite with a constant-writing kernel, at every depth, on one thread and
// on all threads.
void registerHostFloorCases();

}  // namespace pqbench
