#include "blend_borders_ui.h"

#include "acquired_suite.h"
#include "param_index.h"
#include "tiling_mode_table.h"

namespace {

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

// Greyed out where the render blends no seam; values out of range tile as Repeat and blend.
bool blendBordersDisabled(A_long tiling) { return blendedSeamsOf(tiling) == BlendedSeams::None; }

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
    // Version 2 of the suite, which the command's suite handler does not hand out.
    const AcquiredSuite<PF_ParamUtilsSuite1> paramUtils(
        *context.inData->pica_basicP, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1);
    if (paramUtils.get() == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    return paramUtils.get()->PF_UpdateParamUI(context.inData->effect_ref, PARAM_BLEND_BORDERS,
                                              &blend);
}
