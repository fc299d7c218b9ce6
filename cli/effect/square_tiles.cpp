/*
 * Tells whether a mode needs square tiles, and words the notice that such a mode uses only part of
 * an oblong input.
 */
#include "effect/square_tiles.h"

#include <algorithm>

#include "effect/tiling_modes.h"
#include "tiling_mode_table.h"

namespace cli {

bool tilesSquare(TilingMode mode) { return needsSquareTiles(mode); }

std::optional<std::string> squareTileNotice(TilingMode mode, A_long width, A_long height) {
    const TilingModeEntry* entry = findTilingMode(mode);
    // The entry is null for the separator or an unknown value, which have no name to show.
    if (entry == nullptr || !tilesSquare(mode) || width == height) return std::nullopt;
    const std::string side = std::to_string(std::min(width, height));
    return std::string(entry->name) + " tiles the top-left " + side + "x" + side +
           " square of the " + std::to_string(width) + "x" + std::to_string(height) + " input";
}

}  // namespace cli
