// A single frame's progress on a terminal: its output rows as the effect renders them, then
// the rows as they are written to the file; the bands of a large output, rendered as they are
// written, show on the bar of the rows written.
#pragma once

#include <memory>
#include <mutex>

#include "commands/progress_bar.h"

namespace cli {

class FrameProgress {
public:
    // Calls come from one render at a time and from the write, which a band's render may
    // overlap.
    void rendered(long done, long total);
    void written(long done, long total);

private:
    enum class Phase { kNone, kRendering, kWriting };
    void show(Phase phase, long done, long total);

    std::mutex mutex_;
    std::unique_ptr<ProgressBar> bar_;
    Phase phase_ = Phase::kNone;  // of the bar shown
};

}  // namespace cli
