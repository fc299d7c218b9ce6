// Image sequences: a file name that holds a frame number placeholder, "####" (padded to the
// number of '#') or printf's "%04d" / "%d", and the frame range of --frames.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

struct FrameRange {
    int first = 0;
    int last = 0;
};

// The most frames one command renders, so that a mistyped range fails at once.
constexpr long kMaxFrames = 1000000;

// "A-B" or "A", with 0 <= A <= B and at most kMaxFrames frames. Throws UsageError otherwise.
FrameRange parseFrameRange(std::string_view text);

}  // namespace cli
