/*
 * Merges two row counts, rendered and written, into one bar of 400 steps, redrawn under a lock at
 * each report.
 */
#include "commands/frame_progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace cli {
namespace {

constexpr long kStepsEach = 200;  // of the bar for rendering, and as many for writing

// Multiplies before dividing to keep the fraction: 75 of 150 rows gives 100 steps. An unknown
// total gives 0.
long stepsOf(long done, long total) {
    return total > 0 ? std::clamp(done, 0L, total) * kStepsEach / total : 0;
}

}  // namespace

void FrameProgress::rendered(long done, long total) {
    const std::lock_guard lock(mutex_);
    // A report that arrives late can't move the bar back: 30 after 40 leaves 40.
    rendered_ = {std::max(rendered_.done, done), total};
    show();
}

void FrameProgress::written(long done, long total) {
    const std::lock_guard lock(mutex_);
    written_ = {std::max(written_.done, done), total};
    show();
}

// The caller must hold mutex_; locking it again here would deadlock.
void FrameProgress::show() {
    if (!bar_) bar_ = std::make_unique<ProgressBar>(stderr, true, 2 * kStepsEach, "");
    const std::string writtenText =
        written_.total > 0 ? std::to_string(written_.done) + "/" + std::to_string(written_.total)
                           : "0";
    bar_->reach(stepsOf(rendered_.done, rendered_.total) + stepsOf(written_.done, written_.total),
                std::to_string(rendered_.done) + "/" + std::to_string(rendered_.total) +
                    " rows rendered, " + writtenText + " written");
}

}  // namespace cli
