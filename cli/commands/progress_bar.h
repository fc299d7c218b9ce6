// A progress bar on standard error, drawn only when standard error is a terminal and the user
// did not ask for quiet. Thread-safe: frames finishing on several threads advance one bar.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace cli {

class ProgressBar {
public:
    // `unit` names what is counted ("frames", "rows"). Draws nothing when `enabled` is false.
    ProgressBar(std::FILE* stream, bool enabled, long total, std::string unit);
    ~ProgressBar();  // clears the bar's line
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void advance(long steps = 1);

    // Whether a bar belongs on `stream`: a terminal, and not --quiet.
    static bool wanted(std::FILE* stream, bool quiet);

private:
    void draw();

    std::FILE* stream_;
    bool enabled_;
    long total_;
    long done_ = 0;
    std::string unit_;
    std::mutex mutex_;
};

}  // namespace cli
