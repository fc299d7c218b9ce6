#include "tile_settings.h"

#include <algorithm>

#include "safe_arithmetic.h"

bool usesSquareTiles(TilingMode mode) {
    return (mode >= TILING_CHECKER_FLIP_45 && mode <= TILING_TWIST) || mode > TILING_BRICK;
}

TileRenderInfo makeTileRenderInfo(double blend, TilingMode mode, const PF_EffectWorld& input,
                                  std::int64_t dx, std::int64_t dy) {
    double w = input.width;
    double h = input.height;
    if (usesSquareTiles(mode)) {
        w = std::min(w, h);
        h = w;
    }
    // The slider allows 0 to 100%; a corrupt project's value must not widen the bands past a
    // quarter of the tile, where the left and right bands would overlap.
    const double amount = std::clamp(blend, 0.0, 1.0);

    TileRenderInfo info{};
    info.tileWidth = static_cast<A_long>(w);
    info.tileHeight = static_cast<A_long>(h);
    info.mode = mode;
    info.blendEnabled = amount > 0.0 ? 1 : 0;
    info.blendWidthX = amount * w * 0.25;
    info.blendWidthY = amount * h * 0.25;
    info.invBlendWidthX = info.blendWidthX > 0.0 ? 1.0 / info.blendWidthX : 1.0;
    info.invBlendWidthY = info.blendWidthY > 0.0 ? 1.0 / info.blendWidthY : 1.0;

    // Flipped columns (rows) meet mirror-equal across every vertical (horizontal) seam, so only
    // the other seams blend; unfolded, untiled and stretched layouts have no seams to soften.
    switch (mode) {
        case TILING_CHECKER_FLIP_H: info.blendWidthX = 0.0; break;
        case TILING_CHECKER_FLIP_V: info.blendWidthY = 0.0; break;
        case TILING_UNFOLD:
        case TILING_NONE:
        case TILING_SLIDE: info.blendEnabled = 0; break;
        default: break;
    }

    info.offsetX = clampToLong(-dx);
    info.offsetY = clampToLong(-dy);
    info.input = &input;
    return info;
}
