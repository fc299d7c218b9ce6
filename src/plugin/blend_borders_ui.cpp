#include "blend_borders_ui.h"

#include "param_index.h"
#include "tiling_mode.h"

namespace {

// Bit v set: "Tiling" value v switches border blending off in the render.
constexpr A_u_long kUnblendedModes =
    1u << TILING_UNFOLD | 1u << TILING_NONE | 1u << TILING_SLIDE;
static_assert(kUnblendedModes == 0x10810);

// The host shows no twirly for these types, so they never get the collapse flag.
bool hasTwirly(PF_ParamType type) {
    switch (type) {
    case PF_Param_LAYER:
    case PF_Param_CHECKBOX:
    case PF_Param_COLOR:
    case PF_Param_POINT:
    case PF_Param_POPUP:
    case PF_Param_ARBITRARY_DATA:
    case PF_Param_PATH:
        return false;
    default:
        return true;
    }
}

// Unfold, None and Slide; values out of range tile as Repeat, so they keep blending.
bool blendBordersDisabled(A_long tiling) {
    const auto mode = static_cast<A_u_long>(tiling);
    return mode <= static_cast<A_u_long>(TILING_SLIDE) && (kUnblendedModes >> mode & 1u) != 0;
}

}  // namespace

PF_Err updateBlendBordersUi(RenderContext& context, PF_ParamDef* params[]) {
    PF_ParamDef blend = *params[PARAM_BLEND_BORDERS];
    if (blendBordersDisabled(params[PARAM_TILING]->u.pd.value)) {
        blend.ui_flags |= PF_PUI_DISABLED;
        if (hasTwirly(blend.param_type)) {
            blend.flags |= PF_ParamFlag_COLLAPSE_TWIRLY;
        }
    } else {
        blend.ui_flags &= ~PF_PUI_DISABLED;
    }
    const PF_ParamUtilsSuite2* paramUtils = context.suites.ParamUtilsSuite2();
    return paramUtils->PF_UpdateParamUI(context.inData->effect_ref, PARAM_BLEND_BORDERS, &blend);
}
