#pragma once

namespace pqbench {

// The same cases at outputs of about 1, 4, 16 and 64 megapixels (each twice the input's size
// in both directions), all threads: the time per pixel should not grow with the frame.
void registerGrowthCases();

}  // namespace pqbench
