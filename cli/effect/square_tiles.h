// The modes that turn or transpose tiles, whose tiles must be square: they tile the largest
// square of the input, at its top-left, and leave the rest of a longer side unused.
#pragma once

#include <optional>
#include <string>

#include "ae_pixels.h"
#include "tiling_mode.h"

namespace cli {

bool tilesSquare(TilingMode mode);

// "Turn CW tiles the top-left 1080x1080 square of the 1920x1080 input", for a square-tile
// mode and an input that is not square; nothing otherwise.
std::optional<std::string> squareTileNotice(TilingMode mode, A_long width, A_long height);

}  // namespace cli
