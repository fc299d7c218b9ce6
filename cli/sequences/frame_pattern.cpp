/*
 * Splits a path around its one frame number placeholder, puts numbers back into it, and expands
 * the text of a frame list into numbers. findFramePattern tries placeholderAt along the file name
 * and keeps the text on both sides with the padding, from which pathOf builds a frame's path.
 * parseFrameList works apart from these. A path without a placeholder gives an empty optional,
 * while a second placeholder or a malformed list throws UsageError.
 */
#include "sequences/frame_pattern.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "base/cli_error.h"
#include "base/limits.h"

namespace cli {
namespace {

struct Placeholder {
    std::size_t begin;
    std::size_t end;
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
        // "%04d" gives 4. "%0d" has no digits to read and "%012d" is too wide, so both stay plain
        // text in the name.
        if (ec != std::errc{} || padding < 1 || padding > 9) return std::nullopt;
        end = static_cast<std::size_t>(digitsEnd - name.data());
    }
    if (end >= name.size() || name[end] != 'd') return std::nullopt;
    return Placeholder{at, end + 1, padding};
}

}  // namespace

std::string FramePattern::pathOf(int frame) const {
    std::string number = std::to_string(frame);
    // Frame 7 at padding 4 becomes "0007", while 12345 keeps its five digits. The test also keeps
    // the unsigned subtraction from wrapping.
    if (number.size() < static_cast<std::size_t>(padding))
        number.insert(0, static_cast<std::size_t>(padding) - number.size(), '0');
    return head + number + tail;
}

std::optional<FramePattern> findFramePattern(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::optional<Placeholder> found;
    for (std::size_t at = nameStart; at < path.size(); ++at) {
        const std::optional<Placeholder> here = placeholderAt(path, at);
        if (!here) continue;
        if (found)
            throw UsageError("more than one frame number placeholder in " + quotedPath(path));
        found = here;
        // The loop's ++at then lands just past the placeholder. Without this the second '#' of
        // "####" would count as another placeholder.
        at = here->end - 1;
    }
    if (!found) return std::nullopt;
    return FramePattern{std::string(path.substr(0, found->begin)),
                        std::string(path.substr(found->end)), found->padding};
}

FrameList parseFrameList(std::string_view text) {
    const auto fail = [&] {
        return UsageError("bad frame list '" + std::string(text) +
                          "': expected A-B, A-B:STEP or A, joined by commas, with 0 <= A <= B");
    };
    // Moves the caller's `at` past the digits, so that the separator can be tested next.
    // from_chars accepts a minus sign, hence the test for negative values.
    const auto number = [&](const char*& at, const char* end) {
        int value = 0;
        const auto [next, ec] = std::from_chars(at, end, value);
        if (ec != std::errc{} || value < 0) throw fail();
        at = next;
        return value;
    };
    FrameList frames;
    std::unordered_set<int> seen;
    std::size_t start = 0;
    // With <= an empty text or a trailing comma still gets a turn, in which number finds no digits
    // and throws.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const char* at = text.data() + start;
        const char* const end = text.data() + comma;
        const int first = number(at, end);
        int last = first;
        int step = 1;
        const bool ranged = at != end && *at == '-';
        if (ranged) last = number(++at, end);
        if (ranged && at != end && *at == ':') step = number(++at, end);
        if (at != end || last < first || step < 1) throw fail();
        // "1-9:2" gives 1, 3, 5, 7, 9.
        for (long frame = first; frame <= last; frame += step) {
            if (seen.insert(static_cast<int>(frame)).second)
                frames.push_back(static_cast<int>(frame));
            // Tested as the list grows, so that a huge range stops one frame past the limit and
            // does not fill memory first.
            if (static_cast<long>(frames.size()) > kMaxFrames)
                throw UsageError("frame list '" + std::string(text) + "' has more than " +
                                 std::to_string(kMaxFrames) + " frames");
        }
        start = comma + 1;
    }
    return frames;
}

}  // namespace cli
