// The effect's parameter values for a render, as the tool sets them on the host.
#pragma once

#include <cmath>

#include "ae_pixels.h"
#include "tiling_mode.h"

namespace cli {

struct EffectSettings {
    TilingMode mode = TILING_REPEAT;
    A_long right = 0;
    A_long left = 0;
    A_long down = 0;
    A_long up = 0;
    double blendPercent = 0.0;  // 0 to 100

    // The "Blend Borders" slider's 16.16 value: round(percent / 100 x 65536).
    PF_Fixed blendFixed() const {
        return static_cast<PF_Fixed>(std::lround(blendPercent / 100.0 * 65536.0));
    }
};

}  // namespace cli
