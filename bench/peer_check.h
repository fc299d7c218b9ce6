// The peer comparison is only fair if both make the same picture: a frame must equal
// copyMakeBorder's with the matching border, byte for byte, before it is timed beside it.
#pragma once

#include <cstddef>

#include "case_registry.h"

namespace pqbench {

// `input` and `output` are the main frame's input and output at `depth`, rows `inputRowBytes`
// and `outputRowBytes` apart, top row first.
bool matchesPeer(const void* input, std::size_t inputRowBytes, const void* output,
                 std::ptrdiff_t outputRowBytes, Depth depth, int border);

}  // namespace pqbench
