#include "commands/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace cli {
namespace {
constexpr long kBarWidth = 40;
}

ProgressBar::ProgressBar(std::FILE* stream, bool enabled, long total, std::string unit)
    : stream_(stream), enabled_(enabled && total > 0), total_(total), unit_(std::move(unit)) {
    if (enabled_) draw();
}

ProgressBar::~ProgressBar() {
    if (!enabled_) return;
    std::fputs("\r\033[K", stream_);  // back to the line's start, and erase it
    std::fflush(stream_);
}

void ProgressBar::advance(long steps) {
    if (!enabled_) return;
    const std::lock_guard lock(mutex_);
    done_ = std::min(total_, done_ + steps);
    draw();
}

bool ProgressBar::wanted(std::FILE* stream, bool quiet) {
    return !quiet && ::isatty(::fileno(stream)) == 1;
}

void ProgressBar::draw() {
    const long filled = done_ * kBarWidth / total_;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(stream_, "\r[%s] %ld/%ld %s", bar.c_str(), done_, total_, unit_.c_str());
    std::fflush(stream_);
}

}  // namespace cli
