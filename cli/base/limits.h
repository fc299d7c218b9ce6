// The tool's limits, read by every room that checks a value against one.
#pragma once

#include "ae_pixels.h"

namespace cli {

// The most threads a frame renders on, and so the most jobs of a run.
constexpr long kMaxThreads = 1024;

// The most frames one command renders, so that a mistyped range fails at once.
constexpr long kMaxFrames = 1000000;

// The largest input width or height accepted, the host's own limit for a layer.
constexpr A_long kMaxInputSize = 30000;

// The range of each "Expand" slider, in pixels at full resolution.
constexpr A_long kMaxExpand = 20000;

}  // namespace cli
