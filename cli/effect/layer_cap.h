// The host's cap on the effect's result: each side of the enlarged layer is held to
// kMaxLayerSize by cutting its right and bottom. The tool finds the cut from an input's header
// before any pixel is read, so that a result the user would not get whole is refused unless
// the cap is accepted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "effect/effect_settings.h"

namespace cli {

// The result's size before the cap.
struct ResultSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// For an input of `width` x `height`, enlarged at 1/`downsample` of full resolution as the
// effect does (the layer's sides rounded up, each amount down): nothing when the cap cuts
// nothing, the result's size before the cut when it cuts and the cap is `accepted`. Throws
// Failure naming `input` when the cap is not accepted: "the result would be 52000x48000
// pixels, over the host's limit of 30000 a side, so its right 22000 columns and bottom 18000
// rows would be cut to 30000x30000".
std::optional<ResultSize> checkCap(const std::filesystem::path& input, A_long width, A_long height,
                                   const EffectSettings& effect, A_long downsample, bool accepted);

}  // namespace cli
