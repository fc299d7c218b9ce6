// Which files one render command reads and writes: one pair for a single image, one pair per
// frame for a sequence.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame_pattern.h"

namespace cli {

struct FrameFiles {
    int frame = 0;  // the frame number; 0 for a single image
    std::filesystem::path input;
    std::filesystem::path output;
};

// A sequence needs a frame pattern in both paths and --frames; a single image neither.
// Throws UsageError when that does not hold, or when an output would overwrite an input.
std::vector<FrameFiles> planFrames(const std::string& input, const std::string& output,
                                   const std::optional<FrameList>& frames);

}  // namespace cli
