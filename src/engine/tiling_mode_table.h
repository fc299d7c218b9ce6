// What each "Tiling" value is, in one table: its popup entry, the tiles that the render hands
// it, whether its layout turns tiles, and which seams "Blend Borders" softens. The render's
// settings, the greying of "Blend Borders", the popup's choice string and the tool's list of
// modes all read it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "tiling_mode.h"

enum class TileShape {
    Full,    // the input's whole width and height
    Square,  // the largest square of the input's short side
};

// The seams that border blending softens. Flipped columns (rows) already meet mirror-equal
// across every vertical (horizontal) seam, so only the other seams blend; unfolded, untiled
// and stretched layouts have no seams to soften, and there the control is greyed out.
enum class BlendedSeams {
    All,
    HorizontalOnly,
    VerticalOnly,
    None,
};

struct TilingModeFacts {
    TilingMode value;
    std::string_view popupName;
    TileShape tiles;
    bool turnsTiles;  // some tiles turn a quarter or are transposed, which fits only a square
    BlendedSeams blendedSeams;
};

// Why two square sets: every mode that turns tiles needs square ones (the mapping's
// precondition), but the render hands square tiles to a wider set, the values 6 to 15 and all
// above 17, and projects' pictures depend on it. None is never mapped; the separator and the
// values above 17 tile as Repeat, which fits a tile of any shape.
inline constexpr std::array<TilingModeFacts, 17> kTilingModes{{
    {TILING_REPEAT, "Repeat", TileShape::Full, false, BlendedSeams::All},
    {TILING_CHECKER_FLIP_H, "Checker Flip H", TileShape::Full, false, BlendedSeams::HorizontalOnly},
    {TILING_CHECKER_FLIP_V, "Checker Flip V", TileShape::Full, false, BlendedSeams::VerticalOnly},
    {TILING_UNFOLD, "Unfold", TileShape::Full, false, BlendedSeams::None},
    {TILING_CHECKER_180, "Checker 180 deg", TileShape::Full, false, BlendedSeams::All},
    {TILING_CHECKER_FLIP_45, "Checker Flip 45 deg", TileShape::Square, true, BlendedSeams::All},
    {TILING_CHECKER_90_CCW, "Checker 90 deg CCW", TileShape::Square, true, BlendedSeams::All},
    {TILING_CHECKER_90_CW, "Checker 90 deg CW", TileShape::Square, true, BlendedSeams::All},
    {TILING_ROSETTE, "Rosette", TileShape::Square, true, BlendedSeams::All},
    {TILING_RANDOM, "Random", TileShape::Square, true, BlendedSeams::All},
    {TILING_NONE, "None", TileShape::Square, false, BlendedSeams::None},
    // Drawn by the host as the menu's separator line; it still takes a value.
    {TILING_SEPARATOR, "(-", TileShape::Square, false, BlendedSeams::All},
    {TILING_TURN_CW, "Turn CW", TileShape::Square, true, BlendedSeams::All},
    {TILING_TURN_CCW, "Turn CCW", TileShape::Square, true, BlendedSeams::All},
    {TILING_TWIST, "Twist", TileShape::Square, true, BlendedSeams::All},
    {TILING_SLIDE, "Slide", TileShape::Full, false, BlendedSeams::None},
    {TILING_BRICK, "Brick", TileShape::Full, false, BlendedSeams::All},
}};

constexpr bool tilingModeTableIsConsistent() {
    for (std::size_t row = 0; row < kTilingModes.size(); ++row) {
        const TilingModeFacts& mode = kTilingModes[row];
        if (mode.value != static_cast<TilingMode>(row) + 1) return false;
        if (mode.turnsTiles && mode.tiles != TileShape::Square) return false;
    }
    return true;
}
static_assert(tilingModeTableIsConsistent(), "rows in value order; turning modes get squares");

// The row of a value, or nullptr outside 1 to 17.
constexpr const TilingModeFacts* findTilingModeFacts(TilingMode mode) {
    if (mode < TILING_REPEAT || mode > TILING_BRICK) return nullptr;
    return &kTilingModes[static_cast<std::size_t>(mode - TILING_REPEAT)];
}

// Values outside the table tile as Repeat and blend every seam; above 17 their tiles are
// square, below 1 full.
constexpr TileShape tileShapeOf(TilingMode mode) {
    if (const TilingModeFacts* facts = findTilingModeFacts(mode)) return facts->tiles;
    return mode > TILING_BRICK ? TileShape::Square : TileShape::Full;
}

// The mapping's precondition: W == H for these.
constexpr bool needsSquareTiles(TilingMode mode) {
    const TilingModeFacts* facts = findTilingModeFacts(mode);
    return facts != nullptr && facts->turnsTiles;
}

constexpr BlendedSeams blendedSeamsOf(TilingMode mode) {
    const TilingModeFacts* facts = findTilingModeFacts(mode);
    return facts != nullptr ? facts->blendedSeams : BlendedSeams::All;
}
