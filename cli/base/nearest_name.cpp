/*
 * Scores candidates by edit distance and keeps the closest one within a limit that grows with the
 * typed length.
 */
#include "base/nearest_name.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace cli {
namespace {

// tolower is undefined for negative values, which a plain char can hold.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
    // Three rows of the optimal string alignment table: two before the current one, for swaps.
    std::vector<std::size_t> before(b.size() + 1);
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    // Reaching j letters from an empty text takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t changed = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + changed});
            // A swap of neighbours costs one edit instead of two changes: "detph" is 1 from
            // "depth".
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
                lower(a[i - 2]) == lower(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // Rotates the rows; the oldest becomes scratch space for the next pass.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    // The last swap left the finished row in `previous`.
    return previous[b.size()];
}

std::optional<std::string> nearestName(std::string_view typed,
                                       std::span<const std::string> candidates) {
    // Typed lengths 2, 7 and 12 allow 1, 2 and 3 edits.
    const std::size_t allowed = std::clamp<std::size_t>(typed.size() / 3, 1, 3);
    std::optional<std::string> nearest;
    std::size_t best = allowed + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = editDistance(typed, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

}  // namespace cli
