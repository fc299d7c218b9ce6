// A digest of an image's pixels, independent of the row padding.
#pragma once

#include <cstdint>

#include "pqhost/image.h"

// FNV-1a 64 over the pixel bytes of every row, top to bottom, padding left out.
std::uint64_t imageDigest(const pqhost::Image& image);
