#include "commands/frame_progress.h"

#include <cstdio>

namespace cli {

void FrameProgress::rendered(long done, long total) {
    const std::lock_guard lock(mutex_);
    // A band rendered as the writer comes to it shows on the bar of the rows written.
    if (phase_ != Phase::kWriting) show(Phase::kRendering, done, total);
}

void FrameProgress::written(long done, long total) {
    const std::lock_guard lock(mutex_);
    show(Phase::kWriting, done, total);
}

void FrameProgress::show(Phase phase, long done, long total) {
    if (phase_ != phase) {
        bar_.reset();  // its line cleared before the next is drawn
        bar_ = std::make_unique<ProgressBar>(stderr, true, total,
                                             phase == Phase::kWriting ? "rows written" : "rows");
        phase_ = phase;
    }
    bar_->reach(done);
}

}  // namespace cli
