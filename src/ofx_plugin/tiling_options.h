// The options of the "Tiling" choice: the sixteen modes in the order of the mode table, without
// the menu separator that only the other host draws. Projects store the option's index, so this
// order is fixed for good; a test pins every index to its mode.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "tiling_mode.h"
#include "tiling_mode_table.h"

inline constexpr std::size_t kTilingOptionCount = kTilingModes.size() - 1;

constexpr std::array<TilingMode, kTilingOptionCount> makeTilingOptions() {
    std::array<TilingMode, kTilingOptionCount> options{};
    std::size_t next = 0;
    for (const TilingModeFacts& mode : kTilingModes) {
        if (mode.value != TILING_SEPARATOR) options[next++] = mode.value;
    }
    return options;
}

// Option index -> mode value: the one table.
inline constexpr std::array<TilingMode, kTilingOptionCount> kTilingOptions = makeTilingOptions();

// The mode of a stored index; an index outside the options (a damaged project) tiles as
// Repeat, as values outside the table do in the other host.
constexpr TilingMode tilingModeOfOption(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= kTilingOptions.size()) {
        return TILING_REPEAT;
    }
    return kTilingOptions[static_cast<std::size_t>(index)];
}

constexpr std::string_view tilingOptionLabel(std::size_t index) {
    return findTilingModeFacts(kTilingOptions[index])->popupName;
}

// "Blend Borders" is greyed out for the modes that have no seams to soften.
constexpr bool blendBordersApplies(TilingMode mode) {
    return blendedSeamsOf(mode) != BlendedSeams::None;
}
