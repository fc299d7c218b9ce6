/*
 * Turns each row of the parameter table into a host record and hands it over, stopping at the
 * first refusal. The type of a row's values selects the setValues overload, which writes the
 * matching member of the record's union. Rows are appended in turn, so their order decides the
 * parameter indices.
 */
#include "params_setup.h"

#include "param_definitions.h"

#include <cstring>
#include <string_view>

namespace {

void setValues(PF_ParamDef& def, const SliderValues& values) {
    def.u.sd.value = values.dephault;
    def.u.sd.valid_min = values.valid_min;
    def.u.sd.valid_max = values.valid_max;
    def.u.sd.slider_min = values.slider_min;
    def.u.sd.slider_max = values.slider_max;
    def.u.sd.dephault = values.dephault;
}

void setValues(PF_ParamDef& def, const FixedSliderValues& values) {
    def.u.fd.value = values.dephault;
    def.u.fd.valid_min = values.valid_min;
    def.u.fd.valid_max = values.valid_max;
    def.u.fd.slider_min = values.slider_min;
    def.u.fd.slider_max = values.slider_max;
    def.u.fd.dephault = values.dephault;
    def.u.fd.precision = values.precision;
    def.u.fd.display_flags = values.display_flags;
}

// Stores the pointer, not the text, so the names must outlive the add_param call.
void setValues(PF_ParamDef& def, const PopupValues& values) {
    def.u.pd.value = values.dephault;
    def.u.pd.num_choices = values.num_choices;
    def.u.pd.dephault = values.dephault;
    def.u.pd.u.namesptr = values.names;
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

}  // namespace

PF_Err paramsSetup(PF_InData* in_data, PF_OutData* out_data) {
    for (const ParamDefinition& definition : kParamDefinitions) {
        PF_ParamDef def;
        fillDefinition(def, definition);
        // Index -1 appends the parameter behind those already added.
        const PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def);
        if (err != PF_Err_NONE) {
            return err;
        }
    }
    // Includes the input layer: six added parameters make 7.
    out_data->num_params = PARAM_COUNT;
    return PF_Err_NONE;
}
