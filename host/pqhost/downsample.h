// The host's reduced-resolution copy of a layer.
#pragma once

#include "pqhost/image.h"

namespace pqhost {

// Box filter over factor x factor blocks: pixel (x, y) of the result is the mean of the
// block's pixels that lie inside the image (partial blocks at the right and bottom edges),
// channel by channel; integer channels are rounded to nearest, float ones computed in
// double. The result is ceil(W/factor) x ceil(H/factor) with the same padding; its origin is
// the source's divided by the factor (rounded down) and its extent hint the source's scaled
// outwards. Throws std::invalid_argument for factor < 1.
Image downsample(const Image& source, A_long factor);

}  // namespace pqhost
