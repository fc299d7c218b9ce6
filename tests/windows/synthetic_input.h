// Deterministic inputs that need no image files: every channel is a hash of its position, so
// that any misplaced, mirrored or turned pixel changes the picture.
#pragma once

#include "pqhost/image.h"

// A width x height image at `depth`. Float channels run from -0.25 to 1.25, outside the
// nominal range on both sides; integer channels cover their whole range.
pqhost::Image syntheticInput(pqhost::Depth depth, A_long width, A_long height);
