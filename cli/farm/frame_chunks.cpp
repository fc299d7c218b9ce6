/*
 * Cuts a sequence's frames into one list per task and writes such a list back as compact text.
 * Both take the frames in the order given, neither sorting them nor dropping repeats.
 */
#include "farm/frame_chunks.h"

#include <algorithm>

namespace cli {

std::size_t defaultChunkFrames(std::size_t frames) {
    // Rounds up: 10000 frames still give 10 a task, 10001 give 11 and so 910 tasks.
    const std::size_t spread = (frames + kMostDefaultTasks - 1) / kMostDefaultTasks;
    return std::max(kDefaultChunkFrames, spread);
}

std::vector<FrameList> chunkFrames(const FrameList& frames, std::size_t chunk,
                                   const std::function<bool(int frame)>& hasInput) {
    const auto present = [&hasInput](int frame) { return !hasInput || hasInput(frame); };
    std::vector<FrameList> chunks;
    bool chunkHasInput = false;
    for (const int frame : frames) {
        // A full chunk stays open until it holds a frame with input and the next frame has one
        // too, so it may exceed `chunk`: with 2 to a task and only frame 3 missing, 1 to 5 become
        // {1,2,3} and {4,5}.
        if (chunks.empty() || (chunks.back().size() >= chunk && chunkHasInput && present(frame))) {
            chunks.emplace_back();
            chunkHasInput = false;
        }
        chunks.back().push_back(frame);
        chunkHasInput = chunkHasInput || present(frame);
    }
    return chunks;
}

std::string frameListArgument(const FrameList& frames) {
    std::string text;
    const auto add = [&text](const std::string& item) {
        if (!text.empty()) text.append(1, ',');
        text.append(item);
    };
    std::size_t i = 0;
    while (i < frames.size()) {
        std::size_t end = i + 1;
        if (i + 2 < frames.size() && frames[i + 1] > frames[i]) {
            const int step = frames[i + 1] - frames[i];
            end = i + 2;
            while (end < frames.size() && frames[end] - frames[end - 1] == step) ++end;
            if (end - i >= 3) {
                std::string run = std::to_string(frames[i]);
                run.append(1, '-').append(std::to_string(frames[end - 1]));
                if (step != 1) run.append(1, ':').append(std::to_string(step));
                add(run);
                i = end;
                continue;
            }
        }
        // Only one frame is written when no run of three starts here, so the next may start one:
        // 1,2,4,6 gives "1,2-6:2".
        add(std::to_string(frames[i]));
        i += 1;
    }
    return text;
}

}  // namespace cli
