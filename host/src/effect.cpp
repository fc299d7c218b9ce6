// Effect: the commands outside of frames, parameter values, and raw commands.
#include "pqhost/effect.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "effect_state.h"
#include "host_callbacks.h"

namespace pqhost {

using detail::CommandState;

// Scales by 65536 and rounds to the nearest integer, halves away from zero: 1.5 becomes 98304. The
// range is checked after rounding, so -32768 is accepted and 32768 throws.
PF_Fixed toFixed(double value) {
    const double scaled = std::round(value * 65536.0);
    // The range of a 32-bit 16.16 value; NaN fails both tests.
    if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0)) {
        throw std::out_of_range("value has no 16.16 fixed-point representation");
    }
    return static_cast<PF_Fixed>(scaled);
}

Effect::Effect(Module module) : Effect(std::make_shared<const Module>(std::move(module))) {}

// Effects built from the same shared module each get their own state, so parameter values and
// registrations are not shared between them.
Effect::Effect(std::shared_ptr<const Module> module)
    : state_(std::make_unique<detail::EffectState>()) {
    if (module == nullptr) {
        throw ModuleError("an Effect needs a module");
    }
    state_->module = std::move(module);
}

// Defaulted here, where EffectState is a complete type, because the owning pointer needs that to
// delete it.
Effect::~Effect() = default;
Effect::Effect(Effect&& other) noexcept = default;
Effect& Effect::operator=(Effect&& other) noexcept = default;

namespace {

// Runs a command that has no layer pixels and no output, at full resolution. The command keeps a
// reference to `options`, which must therefore outlive the call.
CommandResult simpleCommand(detail::EffectState& effect, PF_Cmd cmd, const CallOptions& options,
                            void* extra = nullptr) {
    CommandState command(cmd, options, effect.pool);
    detail::prepareCommand(effect, command, nullptr, 1);
    return detail::executeCommand(effect, command, nullptr, extra);
}

}  // namespace

CommandResult Effect::globalSetup(const CallOptions& options) {
    CommandResult result = simpleCommand(*state_, PF_Cmd_GLOBAL_SETUP, options);
    // The answers are stored only on success; after a failure the ones from an earlier setup
    // remain, and the caller sees the failed answers in the result alone.
    if (result.err == PF_Err_NONE) {
        const std::lock_guard lock(state_->mutex);
        state_->global = GlobalInfo{result.out_data.my_version, result.out_data.out_flags,
                                    result.out_data.out_flags2};
    }
    return result;
}

// On success, replaces both the definitions and the current values, so values set earlier with
// setParam are lost. On failure both stay as they were.
CommandResult Effect::paramsSetup(const CallOptions& options) {
    CommandResult result = simpleCommand(*state_, PF_Cmd_PARAMS_SETUP, options);
    if (result.err == PF_Err_NONE) {
        const std::lock_guard lock(state_->mutex);
        state_->definitions = result.added_params;
        // Index 0 is the layer, which the effect does not add itself, so the first added parameter
        // lands at index 1.
        state_->values.assign(1, detail::layerParam(nullptr));
        for (const ParamDefinition& definition : result.added_params) {
            state_->values.push_back(definition.def);
        }
    }
    return result;
}

// Registers the effect, then sends global setup and parameter setup in that order, stopping at the
// first error and returning it. The steps already done are not undone.
PF_Err Effect::start(const CallOptions& options) {
    if (const PF_Err err = registerEffect(options).err; err != PF_Err_NONE) {
        return err;
    }
    if (const PF_Err err = globalSetup(options).err; err != PF_Err_NONE) {
        return err;
    }
    return paramsSetup(options).err;
}

CommandResult Effect::about(const CallOptions& options) {
    return simpleCommand(*state_, PF_Cmd_ABOUT, options);
}

CommandResult Effect::updateParamsUi(const CallOptions& options) {
    return simpleCommand(*state_, PF_Cmd_UPDATE_PARAMS_UI, options);
}

// Only tells the effect which parameter changed. The new value must already have been stored, for
// example with setParam, since the command copies the stored values when it is prepared.
CommandResult Effect::userChangedParam(PF_ParamIndex changed, const CallOptions& options) {
    PF_UserChangedParamExtra extra{changed};
    return simpleCommand(*state_, PF_Cmd_USER_CHANGED_PARAM, options, &extra);
}

// Sends any command with records the caller can bend: null pointers, separate scales for x and y,
// or an `extra` of its own. Nothing is stored from the answers except the suite counts, so sending
// a setup command this way does not update globalInfo or params.
CommandResult Effect::sendCommand(PF_Cmd cmd, const RawCommand& raw) {
    if (raw.downsample < 1) {
        throw std::invalid_argument("downsampling factor must be at least 1");
    }
    CommandState command(cmd, raw.options, state_->pool);
    PF_EffectWorld* layerWorld = nullptr;
    if (raw.input != nullptr) {
        // Handing the world out registers its depth with the command, so that findWorld can
        // recognise it when the effect passes it back.
        layerWorld = command.handOut(*raw.input->world(), raw.input->depth());
    }
    detail::prepareCommand(*state_, command, layerWorld, raw.downsample);
    // Must follow prepareCommand, which fills the pointers. An index outside the array, negative
    // ones included, makes at() throw std::out_of_range before the effect is called.
    for (const PF_ParamIndex index : raw.null_param_records) {
        command.paramPointers.at(static_cast<std::size_t>(index)) = nullptr;
    }
    command.in.width = raw.layer_width;
    command.in.height = raw.layer_height;
    command.in.output_origin_x = raw.output_origin.h;
    command.in.output_origin_y = raw.output_origin.v;
    // These replace the scale that prepareCommand derived from `raw.downsample`, so they too must
    // come after it. An unset one keeps the common factor.
    if (raw.downsample_x) command.in.downsample_x = *raw.downsample_x;
    if (raw.downsample_y) command.in.downsample_y = *raw.downsample_y;
    command.layer = raw.input;
    command.output = raw.output;
    PF_EffectWorld* outputWorld = nullptr;
    if (raw.output != nullptr) {
        outputWorld = command.handOut(*raw.output->world(), raw.output->depth());
    }
    // The flags null only the pointers passed to the effect; the records still exist. With a null
    // out record, the result therefore shows the out data the options supplied.
    return detail::executeCommand(*state_, command, outputWorld, raw.extra,
                                  {raw.null_in_data, raw.null_out_data, raw.null_params});
}

PF_PreRenderCallbacks Effect::preRenderCallbacks() { return detail::preRenderCallbacks(); }

PF_SmartRenderCallbacks Effect::smartRenderCallbacks() { return detail::smartRenderCallbacks(); }

// Like the getters below, returns a copy made under the lock, so the caller holds no reference to
// state that another thread may change.
std::vector<Registration> Effect::registrations() const {
    const std::lock_guard lock(state_->mutex);
    return state_->registrations;
}

std::optional<GlobalInfo> Effect::globalInfo() const {
    const std::lock_guard lock(state_->mutex);
    return state_->global;
}

std::vector<ParamDefinition> Effect::definitions() const {
    const std::lock_guard lock(state_->mutex);
    return state_->definitions;
}

std::vector<PF_ParamDef> Effect::params() const {
    const std::lock_guard lock(state_->mutex);
    return state_->values;
}

// Returns the first match when names repeat, and skips the layer at index 0. The search for the
// NUL is bounded by the array, so a name that fills it completely is still compared correctly.
std::optional<PF_ParamIndex> Effect::findParam(std::string_view name) const {
    const std::lock_guard lock(state_->mutex);
    for (std::size_t i = 1; i < state_->values.size(); ++i) {
        const A_char* stored = state_->values[i].name;
        const std::string_view own(
            stored, static_cast<std::size_t>(
                        std::find(stored, stored + sizeof state_->values[i].name, '\0') - stored));
        if (own == name) {
            return static_cast<PF_ParamIndex>(i);
        }
    }
    return std::nullopt;
}

namespace {

// The caller must hold the state's mutex for as long as it uses the returned reference. Index 0,
// the layer, is refused, and negative values are caught before the cast to an unsigned type.
PF_ParamDef& definedParam(std::vector<PF_ParamDef>& values, PF_ParamIndex index) {
    if (index < 1 || static_cast<std::size_t>(index) >= values.size()) {
        throw std::out_of_range("no parameter at index " + std::to_string(index));
    }
    return values[static_cast<std::size_t>(index)];
}

}  // namespace

// Stores the value as given, to be used from the next command prepared. A fixed-point slider
// expects 16.16 here, so 1.5 is passed as toFixed(1.5), which is 98304.
void Effect::setParam(PF_ParamIndex index, A_long value) {
    const std::lock_guard lock(state_->mutex);
    PF_ParamDef& param = definedParam(state_->values, index);
    switch (param.param_type) {
        case PF_Param_SLIDER: param.u.sd.value = value; break;
        case PF_Param_FIX_SLIDER: param.u.fd.value = value; break;
        case PF_Param_POPUP: param.u.pd.value = value; break;
        // Any other type keeps its value in a different member of the union, so it is refused
        // here; setParamRecord can set those.
        default:
            throw std::invalid_argument("parameter " + std::to_string(index) +
                                        " is not a slider, fixed-point slider or popup");
    }
}

// Replaces the whole record, type and name included, so later calls of setParam and findParam go
// by the new one.
void Effect::setParamRecord(PF_ParamIndex index, const PF_ParamDef& record) {
    const std::lock_guard lock(state_->mutex);
    definedParam(state_->values, index) = record;
}

// The ledger does its own locking, so the state's mutex is not taken.
SuiteLedger Effect::ledger() const { return state_->ledger; }

}  // namespace pqhost
