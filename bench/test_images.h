// The images the cases share, made once per depth and kept for the whole run: a pseudo-random
// input and an output buffer already touched, so page faults never enter a measurement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "case_registry.h"

namespace pqbench {

struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::size_t rowBytes = 0;
    std::vector<std::uint8_t> bytes;
};

// Input content: channels spread over the depth's range (0..1 for float), reproducible.
void fillPseudoRandom(PixelBuffer& buffer, Depth depth, std::uint32_t seed);
PixelBuffer makeBuffer(int width, int height, Depth depth);

// The main frame's input (1920 x 1080) and output (3840 x 2160) at `depth`, tightly packed.
PixelBuffer& sharedInput(Depth depth);
PixelBuffer& sharedOutput(Depth depth);

}  // namespace pqbench
