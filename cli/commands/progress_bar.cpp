#include "commands/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace cli {
namespace {

constexpr long kBarWidth = 40;
// A bar is drawn again after at least 1/kRedraws of its steps, so that a bar of many rows
// costs the terminal a few hundred lines, not one per row.
constexpr long kRedraws = 200;

// "0:07", "12:34" or "1:02:03", whole seconds.
std::string clockText(std::chrono::duration<double> time) {
    const auto seconds = static_cast<long>(std::max(time.count(), 0.0));
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream, bool enabled, long total, std::string unit, bool timed)
    : stream_(stream),
      enabled_(enabled && total > 0),
      total_(total),
      unit_(std::move(unit)),
      timed_(timed) {
    if (enabled_ && !unit_.empty()) draw();
}

ProgressBar::~ProgressBar() {
    if (!enabled_) return;
    std::fputs("\r\033[K", stream_);  // back to the line's start, and erase it
    std::fflush(stream_);
}

void ProgressBar::advance(long steps) {
    if (!enabled_) return;
    const std::lock_guard lock(mutex_);
    moveTo(done_ + steps);
}

void ProgressBar::reach(long done) {
    if (!enabled_) return;
    const std::lock_guard lock(mutex_);
    moveTo(std::max(done_, done));
}

void ProgressBar::reach(long done, std::string text) {
    if (!enabled_) return;
    const std::lock_guard lock(mutex_);
    text_ = std::move(text);
    moveTo(std::max(done_, done));
}

bool ProgressBar::wanted(std::FILE* stream, bool quiet) {
    return !quiet && ::isatty(::fileno(stream)) == 1;
}

void ProgressBar::moveTo(long done) {
    done_ = std::min(total_, done);
    if (done_ == total_ || done_ - drawn_ >= std::max(1L, total_ / kRedraws)) draw();
}

void ProgressBar::draw() {
    drawn_ = done_;
    const long filled = done_ * kBarWidth / total_;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::string times;
    if (timed_) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        times = ", " + clockText(elapsed) + " elapsed";
        if (done_ > 0 && done_ < total_)
            times += ", about " +
                     clockText(elapsed * static_cast<double>(total_ - done_) /
                               static_cast<double>(done_)) +
                     " left";
    }
    // Back to the line's start, and the line's end erased after a text shorter than the last.
    const std::string count =
        text_.empty() ? std::to_string(done_) + "/" + std::to_string(total_) + " " + unit_ : text_;
    std::fprintf(stream_, "\r[%s] %s%s\033[K", bar.c_str(), count.c_str(), times.c_str());
    std::fflush(stream_);
}

}  // namespace cli
