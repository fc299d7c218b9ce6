// The host's cap on the effect's result: each side of the enlarged layer is held to
// kMaxLayerSize by cutting its right and bottom. The tool finds the cut from an input's header
// before any pixel is read, so that a result the user would not get whole is refused unless
// the cap is accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "effect/effect_settings.h"

namespace cli {

struct ResultSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The result of an input of `width` x `height` as the effect enlarges it, at 1/`downsample`
// of full resolution (the layer's sides rounded up, each amount down), before the cap.
ResultSize uncappedResult(A_long width, A_long height, const EffectSettings& effect,
                          A_long downsample);

// Whether the host's cap cuts the result.
bool cutByCap(const ResultSize& result);

// "the result would be 52000x48000 pixels, over the host's limit of 30000 a side, so its right
// 22000 columns and bottom 18000 rows would be cut to 30000x30000".
std::string capCutText(const ResultSize& result);

}  // namespace cli
