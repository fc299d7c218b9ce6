// The six parameters that the effect defines for the host, as one table: paramsSetup turns each
// row into a host definition, in the order of the rows.
#pragma once

#include "ae_effect.h"
#include "expand_range.h"
#include "param_index.h"
#include "tiling_mode_table.h"

#include <array>
#include <cstddef>
#include <variant>

// A definition's values, as the member of the host record's union for its type holds them;
// `value` is left 0 here, since every control starts at its default.
using ParamValues = std::variant<PF_SliderDef, PF_FixedSliderDef, PF_PopupDef>;

// One parameter.
struct ParamDefinition {
    ParamIndex index;
    const A_char* name;
    PF_ParamType type;
    ParamValues values;
    PF_ParamFlags flags;
};

constexpr PF_Fixed kFixedOne = 1 << 16;

// Whole pixels at full resolution; the slider shows 0 to 400, up to kMaxExpand can be typed in.
constexpr PF_SliderDef kExpandValues = [] {
    PF_SliderDef values{};
    values.valid_min = 0;
    values.valid_max = kMaxExpand;
    values.slider_min = 0;
    values.slider_max = 400;
    values.dephault = 0;
    return values;
}();

// The popup's entries in the mode table's order, joined by '|': the 1-based entry number is
// the TilingMode.
inline constexpr std::size_t kTilingChoicesLength = [] {
    std::size_t length = kTilingModes.size() - 1;
    for (const TilingModeFacts& mode : kTilingModes) length += mode.popupName.size();
    return length;
}();

inline constexpr std::array<A_char, kTilingChoicesLength + 1> kTilingChoices = [] {
    std::array<A_char, kTilingChoicesLength + 1> choices{};  // the last stays 0, the end
    std::size_t at = 0;
    for (const TilingModeFacts& mode : kTilingModes) {
        if (at != 0) choices[at++] = '|';
        for (const char c : mode.popupName) choices[at++] = c;
    }
    return choices;
}();

constexpr PF_PopupDef kTilingValues = [] {
    PF_PopupDef values{};
    values.num_choices = static_cast<A_short>(kTilingModes.size());
    values.dephault = TILING_REPEAT;
    values.u.namesptr = kTilingChoices.data();
    return values;
}();

// A fraction from 0 to 1, shown as a percentage with one decimal.
constexpr PF_FixedSliderDef kBlendBordersValues = [] {
    PF_FixedSliderDef values{};
    values.valid_min = 0;
    values.valid_max = kFixedOne;
    values.slider_min = 0;
    values.slider_max = kFixedOne;
    values.dephault = 0;
    values.precision = 1;
    values.display_flags = PF_ValueDisplayFlag_PERCENT;
    return values;
}();

inline constexpr std::array<ParamDefinition, PARAM_COUNT - 1> kParamDefinitions{{
    {PARAM_EXPAND_RIGHT, "Expand Right", PF_Param_SLIDER, kExpandValues, 0},
    {PARAM_EXPAND_LEFT, "Expand Left", PF_Param_SLIDER, kExpandValues, 0},
    {PARAM_EXPAND_DOWN, "Expand Down", PF_Param_SLIDER, kExpandValues, 0},
    {PARAM_EXPAND_UP, "Expand Up", PF_Param_SLIDER, kExpandValues, 0},
    // Supervised so that the host reports changes and "Blend Borders" can be greyed out.
    {PARAM_TILING, "Tiling", PF_Param_POPUP, kTilingValues,
     PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY},
    {PARAM_BLEND_BORDERS, "Blend Borders", PF_Param_FIX_SLIDER, kBlendBordersValues,
     PF_ParamFlag_COLLAPSE_TWIRLY},
}};

// Each row's type names the member of the definition's union that its values fill.
constexpr bool typeMatchesValues(const ParamDefinition& definition) {
    switch (definition.type) {
        case PF_Param_SLIDER: return std::holds_alternative<PF_SliderDef>(definition.values);
        case PF_Param_FIX_SLIDER:
            return std::holds_alternative<PF_FixedSliderDef>(definition.values);
        case PF_Param_POPUP: return std::holds_alternative<PF_PopupDef>(definition.values);
        default: return false;
    }
}

constexpr bool tableIsConsistent() {
    for (std::size_t row = 0; row < kParamDefinitions.size(); ++row) {
        const ParamDefinition& definition = kParamDefinitions[row];
        if (definition.index != static_cast<int>(row) + 1 || !typeMatchesValues(definition)) {
            return false;
        }
    }
    return true;
}
static_assert(tableIsConsistent(), "rows in index order, 1 to 6, each type with its values");
