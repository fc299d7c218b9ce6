/*
 * Routes host commands to the render and geometry handlers. Parameter setup registers six
 * parameters after the input layer; the four frame commands go through runHandler, which builds a
 * fresh RenderContext for each call and picks the handler. Handlers may return an error or throw a
 * PF_Err, and mainEntry turns both into its return value. The module at the end bundles mainEntry
 * with a plug-in data entry that registers nothing.
 */
#include "render_entry.h"

#include <cstring>

#include "output_geometry.h"
#include "param_index.h"
#include "render_driver.h"

namespace {

PF_ParamDef paramOfType(PF_ParamType type, const char* name) {
    PF_ParamDef def{};
    def.param_type = type;
    // Copying one byte less than the array keeps the final zero of the cleared record, so a long
    // name is cut but still terminated.
    std::strncpy(def.name, name, sizeof def.name - 1);
    return def;
}

PF_Err addParams(PF_InData* in_data) {
    // The order must match the parameter indices less one, as index 0 is the input layer.
    PF_ParamDef defs[PARAM_COUNT - 1] = {
        paramOfType(PF_Param_SLIDER, "Expand Right"),
        paramOfType(PF_Param_SLIDER, "Expand Left"),
        paramOfType(PF_Param_SLIDER, "Expand Down"),
        paramOfType(PF_Param_SLIDER, "Expand Up"),
        paramOfType(PF_Param_POPUP, "Tiling"),
        paramOfType(PF_Param_FIX_SLIDER, "Blend Borders"),
    };
    for (PF_ParamDef& def : defs) {
        if (def.param_type == PF_Param_SLIDER) {
            def.u.sd.valid_max = def.u.sd.slider_max = 20000;
        }
    }
    // The separator "(-" takes position 12, so the entries after it keep the values 13 to 17.
    defs[PARAM_TILING - 1].u.pd = PF_PopupDef{1, 17, 1, "1|2|3|4|5|6|7|8|9|10|11|(-|13|14|15|16|17"};
    defs[PARAM_BLEND_BORDERS - 1].u.fd.valid_max = defs[PARAM_BLEND_BORDERS - 1].u.fd.slider_max =
        100 << 16;
    for (A_long i = 0; i < PARAM_COUNT - 1; ++i) {
        defs[i].uu.id = i + 1;
        // Index -1 appends, so the loop order decides each parameter's index; the first failure
        // ends the setup.
        if (const PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &defs[i])) {
            return err;
        }
    }
    return PF_Err_NONE;
}

PF_Err runHandler(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                  PF_LayerDef* output, void* extra) {
    RenderContext context(in_data, out_data, cmd == PF_Cmd_RENDER ? output : nullptr);
    switch (cmd) {
    case PF_Cmd_FRAME_SETUP:
        context.input = &params[PARAM_INPUT]->u.ld;
        return frameSetup(context);
    case PF_Cmd_RENDER:
        context.input = &params[PARAM_INPUT]->u.ld;
        return renderByPixelFormat(context);
    case PF_Cmd_SMART_PRE_RENDER:
        return smartPreRender(context, static_cast<PF_PreRenderExtra*>(extra));
    // Only PF_Cmd_SMART_RENDER gets here, because mainEntry filters the commands. A command added
    // there needs its own case, or its extra is cast to the wrong type.
    default:
        return smartRender(context, static_cast<PF_SmartRenderExtra*>(extra));
    }
}

PF_Err mainEntry(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                 PF_LayerDef* output, void* extra) {
    try {
        switch (cmd) {
        case PF_Cmd_PARAMS_SETUP:
            out_data->num_params = PARAM_COUNT;
            return addParams(in_data);
        case PF_Cmd_FRAME_SETUP:
        case PF_Cmd_RENDER:
        case PF_Cmd_SMART_PRE_RENDER:
        case PF_Cmd_SMART_RENDER:
            return runHandler(cmd, in_data, out_data, params, output, extra);
        default:
            return PF_Err_NONE;
        }
    } catch (PF_Err err) {
        return err;
    }
}

PF_Err pluginDataEntry(PF_PluginDataPtr, PF_PluginDataCB2, SPBasicSuite*, const char*,
                       const char*) {
    return PF_Err_NONE;
}

}  // namespace

pqhost::Module renderTestModule() { return pqhost::Module(&mainEntry, &pluginDataEntry); }
