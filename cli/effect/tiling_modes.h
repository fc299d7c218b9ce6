// The "Tiling" popup as the tool offers it: the effect's mode table without the separator.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tiling_mode.h"

namespace cli {

struct TilingModeEntry {
    TilingMode value;
    std::string_view name;  // the popup entry's text
    bool blends;            // false where the effect switches "Blend Borders" off
};

// The sixteen modes in popup order. The popup's separator line (value 12) is not among them:
// it only draws a line in the menu, so the tool neither offers nor accepts it.
std::span<const TilingModeEntry> tilingModes();

// The entry of a mode value, or nullptr for the separator and values outside 1 to 17.
const TilingModeEntry* findTilingMode(TilingMode value);

// An entry's text matched without regard to case, blanks or dashes ("checker-flip-h"), or its
// number. Throws UsageError naming the text when it matches no mode.
TilingMode parseTilingMode(std::string_view text);

}  // namespace cli
