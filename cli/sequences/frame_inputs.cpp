/*
 * Checks the inputs of a frame plan and settles what becomes of frames that have none. A first
 * pass reads the header of each input found and notes the gaps, with the nearest earlier input for
 * each frame. Only then does the policy act: it throws, drops the frames from the plan, or points
 * them at another frame's input.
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
    // With an error code, status does not throw; a failure other than absence gives another type,
    // so the file counts as present.
    std::error_code error;
    return std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found;
}

}  // namespace

std::vector<int> checkFrameInputs(FramePlan& plan, MissingFrames policy, const HeaderCheck& check) {
    std::vector<int> gaps;
    std::filesystem::path firstGap;
    std::vector<int> present;  // each frame's nearest earlier input, or -1 for none yet
    int lastInput = -1;
    int firstInput = -1;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const FrameFiles files = plan[i];
        if (missing(files.input)) {
            if (gaps.empty()) firstGap = files.input;
            gaps.push_back(files.frame);
            present.push_back(lastInput);
            continue;
        }
        try {
            const OIIO::ImageSpec header = readImageHeader(files.input);
            const PixelRect layer = layerWindow(header, check.window);
            checkCap(files.input, layer.width, layer.height, check.effect, check.downsample,
                     check.acceptCap);
        } catch (const Failure& e) {
            throw Failure("frame " + std::to_string(files.frame) + ": " + e.what());
        }
        lastInput = files.frame;
        if (firstInput < 0) firstInput = files.frame;
        present.push_back(lastInput);
    }
    if (gaps.empty()) return gaps;
    // Thrown under every policy, since holding would have no input to take.
    if (firstInput < 0)
        throw Failure("no input of the " + std::to_string(plan.size()) + " frames exists (the " +
                      "first: " + quotedPath(firstGap) + ")");
    if (policy == MissingFrames::kFail)
        throw Failure("the inputs of " + std::to_string(gaps.size()) + " of " +
                      std::to_string(plan.size()) + " frames are missing: " + frameListText(gaps) +
                      " (the first: " + quotedPath(firstGap) +
                      "); --missing-frames skip leaves them out, hold renders each from the "
                      "frame before");
    const std::set<int> missingFrames(gaps.begin(), gaps.end());
    if (policy == MissingFrames::kSkip) {
        plan.skipFrames(
            [&missingFrames](const FrameFiles& f) { return missingFrames.contains(f.frame); });
        return gaps;
    }
    // Relies on the plan keeping its order since the first pass, as present is matched by index.
    // With frames 1 to 4 and inputs only for 2 and 4, present is -1, 2, 2, 4: frame 1 takes the
    // first input, 2, and frame 3 holds 2.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const int frame = plan[i].frame;
        if (missingFrames.contains(frame))
            plan.holdInput(frame, present[i] < 0 ? firstInput : present[i]);
    }
    return gaps;
}

std::string frameListText(const std::vector<int>& frames) {
    std::string text;
    std::size_t items = 0;
    std::size_t i = 0;
    // The limit counts runs, not frames: 1, 2, 3, 7 becomes "1-3, 7", two items.
    for (; i < frames.size() && items < kListedItems; ++items) {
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
    // Here i is the first unlisted frame, so the remainder counts frames, not runs.
    if (i < frames.size()) text += " and " + std::to_string(frames.size() - i) + " more";
    return text;
}

}  // namespace cli
