// What a render command tells the user once its frames are written: the sizes and depths that
// the files hold, the settings the effect rendered with, and each frame's warnings and notes
// once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/sample_depth.h"
#include "base/tool_image.h"
#include "effect/effect_settings.h"
#include "effect/layer_cap.h"

namespace cli {

// What one frame wrote.
struct FrameOutcome {
    int frame = 0;  // its number; 0 for a single image
    A_long width = 0;
    A_long height = 0;
    SampleDepth depth = SampleDepth::k8;  // written at
    bool bilevel = false;                 // written at 1 bit
    pqhost::Depth renderDepth = pqhost::Depth::k8;
    std::optional<ResultSize> cutFrom;  // the result's size before the host's cap cut it
    std::vector<std::string> messages;  // the effect's and the files' warnings
    std::vector<std::string> notes;     // what the user may not expect, shown unless quiet
};

// "Repeat, blend 25%, expand right 10 left 0 down 0 up 0"; at a reduced resolution the amounts
// that the effect added there, and the resolution and the amounts asked for.
std::string describeSettings(const EffectSettings& effect, A_long downsample);

// The frames of a run, gathered as they finish, in any order.
class WrittenFrames {
public:
    void add(FrameOutcome outcome);

    // "8x6 16-bit"; where the frames differ, "4x4 to 8x6 8-bit and 16-bit": the smallest and
    // largest sizes, and every depth in the order of the frames first written at it; a depth
    // that the effect rendered at otherwise follows in brackets.
    std::string sizesAndDepths() const;
    // The warning that the frames differ in size, naming the smallest and largest.
    std::optional<std::string> sizeWarning() const;
    // The size asked of the first frame that the host's cap cut.
    std::optional<ResultSize> cutFrom() const;
    const std::vector<std::string>& messages() const { return messages_; }
    const std::vector<std::string>& notes() const { return notes_; }

private:
    struct Seen {
        int frame;
        std::string text;
    };
    struct Size {
        A_long width;
        A_long height;
        int frame;
    };
    std::optional<Size> smallest_;
    std::optional<Size> largest_;
    std::vector<Seen> depths_;     // each depth once, at the lowest frame written at it
    std::optional<int> cutFrame_;  // the first frame that the cap cut
    std::optional<ResultSize> cutFrom_;
    std::vector<std::string> messages_;
    std::vector<std::string> notes_;
};

}  // namespace cli
