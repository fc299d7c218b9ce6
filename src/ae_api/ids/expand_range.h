// The range of each "Expand" parameter, in whole pixels at full resolution: the plug-in
// defines its sliders with it, and the tool checks its options against it.
#pragma once

#include "ae_pixels.h"

constexpr A_long kMaxExpand = 20000;
