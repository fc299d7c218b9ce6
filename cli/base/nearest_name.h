// Suggestions for mistyped names: the known name nearest to what was typed, when it is near
// enough to be a slip of the fingers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

// Letters added, dropped, changed or two neighbours swapped, one edit each; case ignored.
std::size_t editDistance(std::string_view a, std::string_view b);

// The candidate nearest to `typed`, if it takes at most a third of the typed length in edits
// (at least one, at most three); the first of equally near ones.
std::optional<std::string> nearestName(std::string_view typed,
                                       std::span<const std::string> candidates);

}  // namespace cli
