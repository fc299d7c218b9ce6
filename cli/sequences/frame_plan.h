// Which files one render command reads and writes: one pair for a single image, one pair per
// frame for a sequence. A sequence holds its frame numbers alone and makes a frame's paths
// when they are asked for; only the check that no output overwrites an input makes every
// output's name at once, in memory, when the plan is made (up to kMaxFrames of them).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sequences/frame_pattern.h"

namespace cli {

struct FrameFiles {
    int frame = 0;  // the frame number; 0 for a single image
    std::filesystem::path input;
    std::filesystem::path output;
    int inputFrame = 0;  // the frame whose input it renders from: `frame` unless held
};

class FramePlan {
public:
    // A sequence needs a frame pattern in both paths and --frames; a single image neither.
    // Throws UsageError when that does not hold, or when an output would overwrite an input.
    FramePlan(const std::string& input, const std::string& output,
              const std::optional<FrameList>& frames);

    std::size_t size() const { return frames_.size(); }
    bool empty() const { return frames_.empty(); }
    FrameFiles operator[](std::size_t index) const;
    FrameFiles front() const { return (*this)[0]; }

    // The directory that every output goes to ("." for a bare name).
    std::filesystem::path outputDirectory() const;

    // Leaves out the frames for which `skip` holds; returns how many.
    std::size_t skipFrames(const std::function<bool(const FrameFiles&)>& skip);
    // Frame `frame` renders from the input of frame `inputFrame` (a sequence's only).
    void holdInput(int frame, int inputFrame) { heldInputs_[frame] = inputFrame; }

private:
    void refuseOverwritingInputs() const;

    std::string input_;
    std::string output_;
    std::optional<FramePattern> inputPattern_;  // set for a sequence
    std::optional<FramePattern> outputPattern_;
    FrameList frames_;               // {0} for a single image
    std::map<int, int> heldInputs_;  // frame: the frame whose input it renders from
};

inline FramePlan planFrames(const std::string& input, const std::string& output,
                            const std::optional<FrameList>& frames) {
    return FramePlan(input, output, frames);
}

}  // namespace cli
