// A single frame's progress on a terminal, on one bar from the first row rendered to the last
// row written: its first half the output rows as the effect renders them, its second half the
// rows as they are written to the file. The bands of a large output, rendered as the writer
// takes them, advance both halves together.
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
    struct Count {
        long done = 0;
        long total = 0;  // 0 until known
    };
    void show();

    std::mutex mutex_;
    std::unique_ptr<ProgressBar> bar_;
    Count rendered_;
    Count written_;
};

}  // namespace cli
