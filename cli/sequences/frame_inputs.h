// Every frame's input looked at before the first frame renders, cheaply (that it exists, and
// its header), so that a sequence with gaps or a bad frame fails before it begins, not half
// way through.
#pragma once

#include <optional>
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
    std::optional<std::string> part;             // the subimage rendered (--part); unset: the first
};

// The frames whose input is missing, in the plan's order, and the first of those inputs.
struct FrameGaps {
    std::vector<int> frames;
    std::filesystem::path firstInput;
};

// Finds the gaps of the whole plan, before --skip-existing leaves out the frames already
// written, and under kHold points each gap at its input: which input a frame holds depends on
// the inputs alone, never on which outputs exist. Throws Failure when no input exists.
FrameGaps findFrameGaps(FramePlan& plan, MissingFrames policy);

// Checks the input of every frame left in the plan and applies `policy` to the gaps among
// them; returns those gaps, in the plan's order. Throws Failure for such gaps under kFail
// (listing them), and for an input whose header does not read or fails `check`.
std::vector<int> checkFrameInputs(FramePlan& plan, const FrameGaps& gaps, MissingFrames policy,
                                  const HeaderCheck& check);

// "20, 31-33, 40": frames in order, runs of consecutive numbers as ranges, at most a dozen
// items and then how many more.
std::string frameListText(const std::vector<int>& frames);

}  // namespace cli
