// The life of one effect instance in our host: registration, setup, parameters, UI commands
// and frames, each sent through MainEntry as the host application sends it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ae_smart.h"
#include "pqhost/call_options.h"
#include "pqhost/frame_layer.h"
#include "pqhost/image.h"
#include "pqhost/module.h"
#include "pqhost/records.h"
#include "pqhost/suite_ledger.h"

namespace pqhost {

namespace detail {
struct EffectState;
}

// 16.16 fixed point of `value`, rounded to nearest. Throws std::out_of_range for NaN and
// for values outside -32768 to 32768 - 1/65536.
PF_Fixed toFixed(double value);

// A raw command for tests: what the host passes, pointers that may be null on purpose.
struct RawCommand {
    CallOptions options;
    const Image* input = nullptr;  // u.ld of parameter 0; the layer that the smart callbacks
                                   // check out (under any id) and whose extent they report
    Image* output = nullptr;       // MainEntry's output argument; smart checkout_output's image
    void* extra = nullptr;         // MainEntry's extra argument, unchanged
    A_long layer_width = 0;        // PF_InData width and height
    A_long layer_height = 0;
    A_long downsample = 1;  // PF_InData downsample_x and downsample_y = 1/downsample
    // When set, PF_InData's scales exactly as given (den 0, num above den or negative: what a
    // damaged host record can hold), in place of 1/downsample.
    std::optional<PF_RationalScale> downsample_x;
    std::optional<PF_RationalScale> downsample_y;
    PF_Point output_origin{0, 0};  // PF_InData output_origin_x and output_origin_y
    bool null_in_data = false;
    bool null_out_data = false;
    bool null_params = false;
    // Entries of the parameter array passed as null; an index beyond it throws out_of_range.
    std::vector<PF_ParamIndex> null_param_records;
};

// Every call is thread-safe: several frames (and several Effects) may render at once on
// different threads. Parameter changes (setParam) apply to the commands sent after them.
// Iterate runs on a pool of threads owned by the Effect, started when first needed and
// kept for its life; concurrent frames share it.
class Effect {
public:
    explicit Effect(Module module);
    explicit Effect(std::shared_ptr<const Module> module);
    ~Effect();
    Effect(Effect&& other) noexcept;  // not while the other renders
    Effect& operator=(Effect&& other) noexcept;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // PluginDataEntryFunction2 with a callback that records each call.
    RegistrationResult registerEffect(const CallOptions& options = {});
    // PF_Cmd_GLOBAL_SETUP; on success globalInfo() holds the answer.
    CommandResult globalSetup(const CallOptions& options = {});
    // PF_Cmd_PARAMS_SETUP; the definitions added replace the previous ones, and every value
    // starts as its definition gives it. Parameter 0 is the input layer.
    CommandResult paramsSetup(const CallOptions& options = {});
    // Registration, global setup and params setup; the first non-zero error, else 0.
    PF_Err start(const CallOptions& options = {});

    // PF_Cmd_ABOUT; the text is in return_msg.
    CommandResult about(const CallOptions& options = {});
    // PF_Cmd_UPDATE_PARAMS_UI and PF_Cmd_USER_CHANGED_PARAM (the extra record names
    // `changed`); what PF_UpdateParamUI received is in ui_updates.
    CommandResult updateParamsUi(const CallOptions& options = {});
    CommandResult userChangedParam(PF_ParamIndex changed, const CallOptions& options = {});

    // One frame of `input` (already at the render depth) at full resolution W x H. Classic:
    // frame setup, then render into an output of the answered size, with the answered origin
    // in output_origin_x/y. Smart: pre-render with the request, then smart render into an
    // output covering result_rect, origins set so that input origin - output origin is the
    // placement. Throws std::runtime_error when the effect answers a negative output size,
    // std::invalid_argument for a downsampling factor below 1.
    FrameResult renderFrame(const Image& input, const FrameOptions& options = {});

    // A frame's two commands one at a time, as a host sends them for each piece of a large
    // output, on a layer reduced once: the geometry command (frame setup, or the smart
    // pre-render with the options' request; no render, no output), then the render that
    // completes that frame as renderFrame does. The options' downsample must be the layer's
    // factor; finishFrame takes the same layer and options, and a frame whose geometry
    // command succeeded and that is not rendered yet (std::invalid_argument otherwise).
    FrameResult beginFrame(const FrameLayer& layer, const FrameOptions& options);
    void finishFrame(const FrameLayer& layer, const FrameOptions& options, FrameResult& frame);

    // Any command number, with the records built from `raw`.
    CommandResult sendCommand(PF_Cmd cmd, const RawCommand& raw = {});
    // The host's smart callback tables, for building the extra record of a raw command.
    static PF_PreRenderCallbacks preRenderCallbacks();
    static PF_SmartRenderCallbacks smartRenderCallbacks();

    std::vector<Registration> registrations() const;
    std::optional<GlobalInfo> globalInfo() const;
    std::vector<ParamDefinition> definitions() const;
    // The current records, index 0 the layer (its u.ld is filled per command).
    std::vector<PF_ParamDef> params() const;
    std::optional<PF_ParamIndex> findParam(std::string_view name) const;
    // Sets the value member of the parameter's type: u.sd.value (slider), u.fd.value
    // (fixed-point slider, 16.16), u.pd.value (popup). Throws std::out_of_range for an index
    // that is not a defined parameter, std::invalid_argument for another type.
    void setParam(PF_ParamIndex index, A_long value);
    // Replaces the whole record of a defined parameter (index >= 1).
    void setParamRecord(PF_ParamIndex index, const PF_ParamDef& record);

    // Every suite acquired and released by this effect's commands so far.
    SuiteLedger ledger() const;

private:
    RenderPath pathOf(const FrameOptions& options) const;  // kAuto made kSmart or kClassic

    std::unique_ptr<detail::EffectState> state_;
};

}  // namespace pqhost
