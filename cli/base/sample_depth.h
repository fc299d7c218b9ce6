// How a file stores its samples, apart from the depth the effect renders at: files also hold
// half floats, which the host has no pixels for.
#pragma once

#include <optional>
#include <string_view>

#include "pqhost/depth.h"

namespace cli {

// k10: 10-bit integers, as DPX stores them (read and written as 16-bit samples).
enum class SampleDepth { k8, k10, k16, kHalf, kFloat };

// "8-bit", "10-bit", "16-bit", "half float" or "32-bit float".
std::string_view sampleDepthText(SampleDepth depth);

// --out-depth's values: "8", "10", "16", "half" or "32"; nothing for any other text.
std::optional<SampleDepth> sampleDepthNamed(std::string_view text);

// The depth an input renders at unless --depth says otherwise: 8-bit files at 8, every
// other file at 32-bit float, which holds each of 16-bit files' 65,536 values exactly (the
// host's 16-bit pixels hold only 32,769).
pqhost::Depth defaultRenderDepth(SampleDepth fileDepth);

}  // namespace cli
