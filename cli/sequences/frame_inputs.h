// Every frame's input looked at before the first frame renders, cheaply (that it exists, and
// its header), so that a sequence with gaps or a bad frame fails before it begins, not half
// way through.
#pragma once

#include <string>
#include <vector>

#include "effect/effect_settings.h"
#include "files/layer_window.h"
#include "sequences/frame_plan.h"

namespace cli {

// What a frame whose input is missing does, as render farm tools name it: fail the run, skip
// the frame, or hold the frame before (render the frame from the nearest earlier input in the
// plan; frames before the first input take the first input after them).
enum class MissingFrames { kFail, kSkip, kHold };

// What a frame's header is checked for besides being readable: the host's cap.
struct HeaderCheck {
    EffectSettings effect;
    A_long downsample = 1;
    bool acceptCap = false;
    LayerWindow window = LayerWindow::kDisplay;  // what of the image is tiled
};

// Checks every frame's input and applies `policy` to the plan's gaps; returns the frames whose
// input is missing, in the plan's order. Throws Failure for gaps under kFail (listing them),
// when no input exists, and for an input whose header does not read or fails `check`.
std::vector<int> checkFrameInputs(FramePlan& plan, MissingFrames policy, const HeaderCheck& check);

// "20, 31-33, 40": frames in order, runs of consecutive numbers as ranges, at most a dozen
// items and then how many more.
std::string frameListText(const std::vector<int>& frames);

}  // namespace cli
