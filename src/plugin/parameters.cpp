#include "parameters.h"

#include <cstring>
#include <string_view>

#include "acquired_suite.h"
#include "param_definitions.h"
#include "param_index.h"
#include "tiling_mode_table.h"

namespace {

// The row's values in the union member of its type, the control at its default.
void setValues(PF_ParamDef& def, const PF_SliderDef& values) {
    def.u.sd = values;
    def.u.sd.value = values.dephault;
}

void setValues(PF_ParamDef& def, const PF_FixedSliderDef& values) {
    def.u.fd = values;
    def.u.fd.value = values.dephault;
}

void setValues(PF_ParamDef& def, const PF_PopupDef& values) {
    def.u.pd = values;
    def.u.pd.value = values.dephault;
}

// Every member not set here, padding included, stays zero as the host expects.
void fillDefinition(PF_ParamDef& def, const ParamDefinition& definition) {
    std::memset(&def, 0, sizeof def);
    def.param_type = definition.type;
    // At most 31 characters: the zeroed last character ends the name.
    std::string_view(definition.name).copy(def.name, sizeof def.name - 1);
    std::visit([&def](const auto& values) { setValues(def, values); }, definition.values);
    def.flags = definition.flags;
    def.uu.id = definition.index;
}

// The host shows no twirly for these types, so they never get the collapse flag.
bool hasTwirly(PF_ParamType type) {
    switch (type) {
        case PF_Param_LAYER:
        case PF_Param_CHECKBOX:
        case PF_Param_COLOR:
        case PF_Param_POINT:
        case PF_Param_POPUP:
        case PF_Param_ARBITRARY_DATA:
        case PF_Param_PATH: return false;
        default: return true;
    }
}

// Greyed out where the render blends no seam; values out of range tile as Repeat and blend.
bool blendBordersDisabled(A_long tiling) { return blendedSeamsOf(tiling) == BlendedSeams::None; }

}  // namespace

PF_Err paramsSetup(PF_InData* in_data, PF_OutData* out_data) {
    for (const ParamDefinition& definition : kParamDefinitions) {
        PF_ParamDef def;
        fillDefinition(def, definition);
        const PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def);
        if (err != PF_Err_NONE) {
            return err;
        }
    }
    out_data->num_params = PARAM_COUNT;
    return PF_Err_NONE;
}

PF_Err updateBlendBordersUi(const PF_InData& in_data, PF_ParamDef* params[]) {
    PF_ParamDef blend = *params[PARAM_BLEND_BORDERS];
    if (blendBordersDisabled(params[PARAM_TILING]->u.pd.value)) {
        blend.ui_flags |= PF_PUI_DISABLED;
        if (hasTwirly(blend.param_type)) {
            blend.flags |= PF_ParamFlag_COLLAPSE_TWIRLY;
        }
    } else {
        blend.ui_flags &= ~PF_PUI_DISABLED;
    }
    // Version 2 of the suite, which the suite handler does not hand out.
    const AcquiredSuite<PF_ParamUtilsSuite1> paramUtils(*in_data.pica_basicP, kPFParamUtilsSuite,
                                                        kPFParamUtilsSuiteVersion1);
    if (paramUtils.get() == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    return paramUtils.get()->PF_UpdateParamUI(in_data.effect_ref, PARAM_BLEND_BORDERS, &blend);
}
