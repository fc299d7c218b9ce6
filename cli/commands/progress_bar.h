// A progress bar on standard error, drawn only when standard error is a terminal and the user
// did not ask for quiet. Thread-safe: frames finishing on several threads advance one bar.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace cli {

class ProgressBar {
public:
    // `unit` names what is counted ("frames", "rows"); a bar without one shows its texts
    // (reach with a text), and nothing before the first. Draws nothing when `enabled` is false.
    // A `timed` bar also shows the time since it started and, once a step is done, an
    // estimate of the time left at the pace so far.
    ProgressBar(std::FILE* stream, bool enabled, long total, std::string unit, bool timed = false);
    ~ProgressBar();  // clears the bar's line
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void advance(long steps = 1);
    // Advances to `done` steps, if that is more than are done.
    void reach(long done);
    // The same, the bar's text `text` from now on instead of "done/total unit".
    void reach(long done, std::string text);

    // Whether a bar belongs on `stream`: a terminal, and not --quiet.
    static bool wanted(std::FILE* stream, bool quiet);

private:
    void moveTo(long done);
    void draw();

    std::FILE* stream_;
    bool enabled_;
    long total_;
    long done_ = 0;
    long drawn_ = 0;  // the count last drawn
    std::string unit_;
    std::string text_;  // instead of the count, when set
    bool timed_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
};

}  // namespace cli
