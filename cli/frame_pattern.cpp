/*
 * Finds the one frame number placeholder in a path's file name and splits the path around it, so
 * that a frame's path is the head, the padded number and the tail joined again. A separate parser
 * reads the range of frames to run through. Malformed ranges and second placeholders throw
 * UsageError, while a path without a placeholder gives nothing.
 */
#include "frame_pattern.h"

#include <charconv>

#include "cli_error.h"

namespace cli {
namespace {

struct Placeholder {
    std::size_t begin;
    std::size_t end;
    // The least number of digits; 0 for a plain "%d", which pads nothing.
    int padding;
};

// The placeholder starting at `at`, if one does: a run of '#', "%d" or "%0Nd".
std::optional<Placeholder> placeholderAt(std::string_view name, std::size_t at) {
    if (name[at] == '#') {
        std::size_t end = at;
        while (end < name.size() && name[end] == '#') ++end;
        return Placeholder{at, end, static_cast<int>(end - at)};
    }
    if (name[at] != '%') return std::nullopt;
    std::size_t end = at + 1;
    int padding = 0;
    if (end < name.size() && name[end] == '0') {
        const auto [digitsEnd, ec] =
            std::from_chars(name.data() + end + 1, name.data() + name.size(), padding);
        // "%04d" gives 4, while "%0d" has no digits to read and so is ordinary text. The lower
        // bound also turns away a minus sign, which from_chars accepts.
        if (ec != std::errc{} || padding < 1 || padding > 9) return std::nullopt;
        end = static_cast<std::size_t>(digitsEnd - name.data());
    }
    if (end >= name.size() || name[end] != 'd') return std::nullopt;
    return Placeholder{at, end + 1, padding};
}

}  // namespace

std::string FramePattern::pathOf(int frame) const {
    std::string number = std::to_string(frame);
    // Padding 4 makes frame 7 "0007" and leaves 12345 whole, as a number is never cut.
    if (number.size() < static_cast<std::size_t>(padding))
        number.insert(0, static_cast<std::size_t>(padding) - number.size(), '0');
    return head + number + tail;
}

std::optional<FramePattern> findFramePattern(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    // The search starts after the last slash, so a '#' in a directory's name is left alone.
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::optional<Placeholder> found;
    for (std::size_t at = nameStart; at < path.size(); ++at) {
        const std::optional<Placeholder> here = placeholderAt(path, at);
        if (!here) continue;
        if (found)
            throw UsageError("more than one frame number placeholder in '" +
                             std::string(path) + "'");
        found = here;
        // The loop's own increment then lands just past the placeholder, so "####" counts once and
        // not four times.
        at = here->end - 1;
    }
    if (!found) return std::nullopt;
    return FramePattern{std::string(path.substr(0, found->begin)),
                        std::string(path.substr(found->end)), found->padding};
}

FrameRange parseFrameRange(std::string_view text) {
    const auto fail = [&] {
        return UsageError("bad frame range '" + std::string(text) +
                          "': expected A-B with 0 <= A <= B");
    };
    const char* const end = text.data() + text.size();
    FrameRange range;
    const auto first = std::from_chars(text.data(), end, range.first);
    if (first.ec != std::errc{} || range.first < 0) throw fail();
    // A lone number is a range of one frame: "5" gives 5 to 5.
    range.last = range.first;
    if (first.ptr != end) {
        if (*first.ptr != '-') throw fail();
        const auto last = std::from_chars(first.ptr + 1, end, range.last);
        if (last.ec != std::errc{} || last.ptr != end || range.last < range.first) throw fail();
    }
    // The difference is one less than the number of frames, so equality already means one too
    // many.
    if (static_cast<long>(range.last) - range.first >= kMaxFrames)
        throw UsageError("frame range '" + std::string(text) + "' has more than " +
                         std::to_string(kMaxFrames) + " frames");
    return range;
}

}  // namespace cli
