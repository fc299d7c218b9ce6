// What the host records of each call: the effect's answers and every callback it made.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ae_smart.h"
#include "pqhost/call_options.h"
#include "pqhost/depth.h"
#include "pqhost/image.h"
#include "pqhost/suite_ledger.h"

namespace pqhost {

// One call of the registration callback, its strings copied.
struct Registration {
    std::string name;
    std::string match_name;
    std::string category;
    std::string entry_point;
    A_long kind = 0;
    A_long api_version_major = 0;
    A_long api_version_minor = 0;
    A_long reserved_info = 0;
    std::string support_url;
    bool handle_matched = false;  // the registration handle was the one the host passed
};

struct RegistrationResult {
    PF_Err err = PF_Err_NONE;  // PluginDataEntryFunction2's result
    std::vector<Registration> calls;
};

// What global setup answered.
struct GlobalInfo {
    A_u_long my_version = 0;
    PF_OutFlags out_flags = 0;
    PF_OutFlags2 out_flags2 = 0;
};

// A definition passed to add_param. A popup's choice string is copied into `popup_choices`
// and `def.u.pd.u.namesptr` is null, so that no copy of the record points into the module.
struct ParamDefinition {
    PF_ParamDef def{};
    std::string popup_choices;
};

struct ParamCheckout {
    PF_ParamIndex index = 0;
    A_long what_time = 0;
    A_long time_step = 0;
    A_u_long time_scale = 0;
    PF_Err err = PF_Err_NONE;
};

struct LayerCheckout {
    PF_ParamIndex index = 0;
    A_long checkout_id = 0;
    PF_RenderRequest request{};
    A_long what_time = 0;
    A_long time_step = 0;
    A_u_long time_scale = 0;
    PF_Err err = PF_Err_NONE;
};

struct ParamUiUpdate {
    PF_ParamIndex index = 0;
    PF_ParamDef def{};  // the record as PF_UpdateParamUI received it
};

struct FillCall {
    std::optional<PF_Pixel> color;  // unset: no colour (transparent black)
    std::optional<PF_Rect> rect;    // unset: the whole image
    PF_Err err = PF_Err_NONE;
};

struct CopyCall {
    std::optional<PF_Rect> src_rect;  // unset: the whole source
    std::optional<PF_Rect> dst_rect;  // unset: the whole destination
    PF_Err err = PF_Err_NONE;
};

struct IterateCall {
    Depth suite_depth = Depth::k8;  // of the iterate suite called
    A_long progress_base = 0;
    A_long progress_final = 0;
    bool had_source = false;
    std::optional<PF_Rect> area;  // as passed; unset: the whole destination
    unsigned threads = 1;         // threads the kernel ran on
    PF_Err err = PF_Err_NONE;
};

// One command: the effect's result and answers, and everything it asked of the host.
struct CommandResult {
    PF_Cmd cmd = 0;
    PF_Err err = PF_Err_NONE;  // MainEntry's result
    PF_OutData out_data{};     // the out record after the call
    std::string return_msg;    // out_data.return_msg up to its first NUL
    SuiteLedger suites;        // suites acquired and released during this command
    std::vector<ParamCheckout> param_checkouts;
    int param_checkins = 0;
    std::vector<ParamDefinition> added_params;  // accepted by add_param, in order
    int add_param_calls = 0;                    // refused ones included
    std::vector<ParamUiUpdate> ui_updates;
    std::vector<FillCall> fills;
    std::vector<CopyCall> copies;
    std::vector<IterateCall> iterations;
    std::vector<LayerCheckout> layer_checkouts;
    std::vector<A_long> layer_pixel_checkouts;  // checkout ids asked for
    int output_checkouts = 0;
    int pixel_format_queries = 0;
    std::vector<PF_ParamDef> params;  // the parameter array as it stood after the call
};

// One frame: the geometry command, then (if it succeeded) the render command.
struct FrameResult {
    PF_Err err = PF_Err_NONE;  // the geometry command's error if any, else the render's
    RenderPath path = RenderPath::kClassic;  // the path taken: kClassic or kSmart
    CommandResult setup;                     // frame setup (10) or smart pre-render (23)
    std::optional<CommandResult> render;     // render (11) or smart render (24)
    PF_PreRenderOutput pre_render{};         // smart path: the pre-render's answer
    Image output;                            // as the effect left it
    // The output pixel at which the input's pixel (0, 0) lies: the origin that frame setup
    // answered, or on the smart path the input's origin minus the output's.
    PF_Point origin{0, 0};
    std::string return_msg;  // the geometry command's message, else the render's
};

}  // namespace pqhost
