// A tiny 5 x 7 bitmap font (with a row below for descenders) for the contact sheet's labels,
// built in so that no font package or font file is needed and the sheet comes out the same on
// every machine.
#pragma once

#include <string_view>

#include "base/tool_image.h"

namespace cli {

constexpr A_long kGlyphWidth = 5;
constexpr A_long kCapHeight = 7;     // from the top of a capital to the baseline
constexpr A_long kGlyphHeight = 8;   // and one row below for descenders
constexpr A_long kGlyphAdvance = 6;  // one blank column between characters

// Width in pixels of `text` drawn at `scale`.
A_long textWidth(std::string_view text, A_long scale = 1);

// Draws `text` with its top-left corner at (x, y) in an 8-bit image, each font pixel a
// scale x scale block of `colour`; whatever falls outside the image is left out. Characters
// the font lacks are drawn as '?'.
void drawText(pqhost::Image& image, A_long x, A_long y, std::string_view text, PF_Pixel colour,
              A_long scale = 1);

}  // namespace cli
