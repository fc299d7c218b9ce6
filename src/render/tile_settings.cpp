#include "tile_settings.h"

#include <algorithm>

#include "safe_arithmetic.h"
#include "tiling_mode_table.h"

TileRenderInfo makeTileRenderInfo(double blend, TilingMode mode, const PF_EffectWorld& input,
                                  std::int64_t dx, std::int64_t dy) {
    double w = input.width;
    double h = input.height;
    if (tileShapeOf(mode) == TileShape::Square) {
        w = std::min(w, h);
        h = w;
    }
    // The slider allows 0 to 100%, which makes each band at most a quarter of the tile wide, so
    // that a tile's near and far bands stay apart (they would meet only past half the tile). A
    // corrupt project's value is held to the same range.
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

    // Switched off after the reciprocals, which keep the values worked out above.
    switch (blendedSeamsOf(mode)) {
        case BlendedSeams::All: break;
        case BlendedSeams::HorizontalOnly: info.blendWidthX = 0.0; break;
        case BlendedSeams::VerticalOnly: info.blendWidthY = 0.0; break;
        case BlendedSeams::None: info.blendEnabled = 0; break;
    }

    info.offsetX = clampToLong(-dx);
    info.offsetY = clampToLong(-dy);
    info.input = &input;
    deriveKernelConstants(info);
    return info;
}
