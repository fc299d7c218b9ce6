// The built-in test card: a letter "F" over a two-way colour gradient. Neither has any
// symmetry, so every mirror and turn of a tiling shows in the picture.
#pragma once

#include "base/tool_image.h"

namespace cli {

// An opaque 8-bit card of `size` x `size` pixels (at least 16). Red grows from left to right,
// blue from top to bottom; the white "F" stands near the top-left corner, two thirds as tall
// as the card.
pqhost::Image makeTestCard(A_long size);

}  // namespace cli
