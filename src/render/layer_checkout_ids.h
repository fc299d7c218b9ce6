// Checkout ids under which the smart pre-render requests the input layer.
#pragma once

#include "ae_pixels.h"

// Asks only for the layer's largest extent; its pixels are never checked out.
constexpr A_long kExtentCheckoutId = 9999;
// The whole layer extent, checked out as pixels by the smart render.
constexpr A_long kInputCheckoutId = 0;
