/*
 * Looks for missing inputs over the whole plan, then checks the headers of the frames left to
 * render and settles what the gaps among them do. findFrameGaps must come first: its gaps are
 * passed to checkFrameInputs, and under kHold it has already pointed each gap at another input.
 * Gaps are matched by frame number, so the plan may shrink between the two calls.
 */
#include "sequences/frame_inputs.h"

#include <set>
#include <system_error>

#include "base/cli_error.h"
#include "effect/layer_cap.h"
#include "files/image_file.h"

namespace cli {
namespace {

constexpr std::size_t kListedItems = 12;

// Missing: nothing of that name, or a link to nothing. Any other trouble (a folder that may not
// be read) is the header check's to name.
bool missing(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found;
}

}  // namespace

FrameGaps findFrameGaps(FramePlan& plan, MissingFrames policy) {
    FrameGaps gaps;
    std::vector<int> before;  // each frame's nearest earlier input, or -1 for none yet
    int lastInput = -1;
    int firstInput = -1;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const FrameFiles files = plan[i];
        if (missing(files.input)) {
            if (gaps.frames.empty()) gaps.firstInput = files.input;
            gaps.frames.push_back(files.frame);
        } else {
            lastInput = files.frame;
            if (firstInput < 0) firstInput = files.frame;
        }
        // With frames 1 to 5 and inputs 1 and 4 missing, this gives -1, 2, 3, 3, 5: frame 4 holds
        // 3, and frame 1, with none before it, takes firstInput, 2.
        before.push_back(lastInput);
    }
    if (gaps.frames.empty()) return gaps;
    if (firstInput < 0)
        throw Failure("no input of the " + std::to_string(plan.size()) + " frames exists (the " +
                      "first: " + quotedPath(gaps.firstInput) + ")");
    if (policy != MissingFrames::kHold) return gaps;
    const std::set<int> missingFrames(gaps.frames.begin(), gaps.frames.end());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const int frame = plan[i].frame;
        if (missingFrames.contains(frame))
            plan.holdInput(frame, before[i] < 0 ? firstInput : before[i]);
    }
    return gaps;
}

std::vector<int> checkFrameInputs(FramePlan& plan, const FrameGaps& gaps, MissingFrames policy,
                                  const HeaderCheck& check) {
    const std::set<int> missingFrames(gaps.frames.begin(), gaps.frames.end());
    std::vector<int> left;  // the gaps among the frames left to render
    std::filesystem::path firstLeft;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const FrameFiles files = plan[i];
        if (missingFrames.contains(files.frame)) {
            if (left.empty()) firstLeft = files.input;
            left.push_back(files.frame);
            // Under kHold the frame goes on to the header check with the input it holds.
            if (policy != MissingFrames::kHold) continue;  // no input of its own to check
        }
        try {
            const OIIO::ImageSpec header = readImageHeader(files.input, check.part);
            const PixelRect layer = layerWindow(header, check.window);
            checkCap(files.input, layer.width, layer.height, check.effect, check.downsample,
                     check.acceptCap);
        } catch (const Failure& e) {
            throw Failure("frame " + std::to_string(files.frame) + ": " + e.what());
        }
    }
    if (left.empty()) return left;
    // Raised only after the loop, so the message covers every gap left, and a bad header in any
    // frame is reported before it.
    if (policy == MissingFrames::kFail)
        throw Failure("the inputs of " + std::to_string(left.size()) + " of " +
                      std::to_string(plan.size()) + " frames are missing: " + frameListText(left) +
                      " (the first: " + quotedPath(firstLeft) +
                      "); --missing-frames skip leaves them out, hold renders each from the "
                      "frame before");
    // Frames are taken out only now, as the loop above walks the plan by index. Under kHold the
    // plan stays whole and the gaps are still returned.
    if (policy == MissingFrames::kSkip)
        plan.skipFrames(
            [&missingFrames](const FrameFiles& f) { return missingFrames.contains(f.frame); });
    return left;
}

std::string frameListText(const std::vector<int>& frames) {
    std::string text;
    std::size_t items = 0;
    std::size_t i = 0;
    for (; i < frames.size() && items < kListedItems; ++items) {
        // Finds the end of the run that starts at i: in 20, 31, 32, 33, 40 the second turn has i =
        // 1 and end = 4, giving 31-33. Descending or repeated numbers form no run.
        std::size_t end = i + 1;
        while (end < frames.size() && frames[end] == frames[end - 1] + 1) ++end;
        if (!text.empty()) text += ", ";
        text += std::to_string(frames[i]);
        if (end - i > 1) {
            text += '-';
            text += std::to_string(frames[end - 1]);
        }
        i = end;
    }
    // Counts frames, not items: a run of five left over after twelve items reads "and 5 more".
    if (i < frames.size()) text += " and " + std::to_string(frames.size() - i) + " more";
    return text;
}

}  // namespace cli
