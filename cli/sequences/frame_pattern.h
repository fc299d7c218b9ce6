// Image sequences: a file name that holds a frame number placeholder, "####" (padded to the
// number of '#') or printf's "%04d" / "%d", and the frames of --frames.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct FramePattern {
    std::string head;  // the path up to the placeholder
    std::string tail;  // the path after it
    int padding = 0;   // digits to pad to with zeros; 0 or 1: none

    std::string pathOf(int frame) const;
};

// The placeholder in the path's file name, if any. Throws UsageError when the file name holds
// more than one.
std::optional<FramePattern> findFramePattern(std::string_view path);

// The frames of --frames, in the order given, each once.
using FrameList = std::vector<int>;

// Ranges "A-B" (0 <= A <= B), "A-B:STEP" (every STEP-th frame from A) or single frames "A",
// joined by commas: "1-9:2,20,30-32". A frame named twice is rendered once. Throws UsageError
// for anything else and for more than kMaxFrames frames.
FrameList parseFrameList(std::string_view text);

}  // namespace cli
