#include "effect/effect_runner.h"

#include <algorithm>

#include "base/cli_error.h"
#include "pqhost/pqhost.h"

namespace cli {
namespace {

std::string errorName(PF_Err err) {
    switch (err) {
        case PF_Err_OUT_OF_MEMORY: return "PF_Err_OUT_OF_MEMORY";
        case PF_Err_INTERNAL_STRUCT_DAMAGED: return "PF_Err_INTERNAL_STRUCT_DAMAGED";
        case PF_Err_INVALID_INDEX: return "PF_Err_INVALID_INDEX";
        case PF_Err_UNRECOGNIZED_PARAM_TYPE: return "PF_Err_UNRECOGNIZED_PARAM_TYPE";
        case PF_Err_INVALID_CALLBACK: return "PF_Err_INVALID_CALLBACK";
        case PF_Err_BAD_CALLBACK_PARAM: return "PF_Err_BAD_CALLBACK_PARAM";
        default: return "unknown error";
    }
}

Failure effectFailure(std::string_view what, PF_Err err) {
    return Failure("the effect failed " + std::string(what) + ": error " + std::to_string(err) +
                   " (" + errorName(err) + ")");
}

}  // namespace

EffectRunner::EffectRunner(const std::filesystem::path& module) : path_(module) {
    try {
        effect_ = std::make_unique<pqhost::Effect>(pqhost::Module::load(module));
    } catch (const pqhost::ModuleError& e) {
        throw Failure(e.what());
    }
    const pqhost::RegistrationResult registration = effect_->registerEffect();
    if (registration.err != PF_Err_NONE) throw effectFailure("to register", registration.err);
    if (registration.calls.empty())
        throw Failure("the module " + quotedPath(module) + " registered no effect");
    if (const PF_Err err = effect_->globalSetup().err) throw effectFailure("global setup", err);
    if (const PF_Err err = effect_->paramsSetup().err) throw effectFailure("parameter setup", err);
}

EffectRunner::~EffectRunner() = default;

void EffectRunner::apply(const EffectSettings& settings) {
    const auto set = [&](std::string_view name, A_long value) {
        const std::optional<PF_ParamIndex> index = effect_->findParam(name);
        if (!index)
            throw Failure("the module " + quotedPath(path_) + " has no parameter \"" +
                          std::string(name) + "\"");
        effect_->setParam(*index, value);
    };
    set("Expand Right", settings.right);
    set("Expand Left", settings.left);
    set("Expand Down", settings.down);
    set("Expand Up", settings.up);
    set("Tiling", settings.mode);
    set("Blend Borders", settings.blendFixed());
}

RenderedFrame EffectRunner::render(
    const pqhost::Image& input, const FrameRequest& request,
    const std::function<void(A_long rowsDone, A_long rowsTotal)>& rowsDone) const {
    pqhost::FrameOptions options;
    options.call.threads = request.threads;
    options.call.progress = rowsDone;
    options.path = request.classic ? pqhost::RenderPath::kClassic : pqhost::RenderPath::kSmart;
    options.downsample = request.downsample;
    options.prefill_sentinel = false;
    options.output_row_padding = 0;

    pqhost::FrameResult frame;
    try {
        frame = effect_->renderFrame(input, options);
    } catch (const std::exception& e) {
        throw Failure("the host could not render the frame: " + describe(e));
    }
    if (frame.err != PF_Err_NONE) throw effectFailure("to render", frame.err);
    // A mode that copies the input without iterating reports no rows on the way.
    if (rowsDone) rowsDone(frame.output.height(), frame.output.height());
    std::vector<std::string> messages;
    if (!frame.return_msg.empty()) messages.push_back(frame.return_msg);
    return {std::move(frame.output), frame.origin, std::move(messages)};
}

std::vector<pqhost::Registration> EffectRunner::registrations() const {
    return effect_->registrations();
}

std::string EffectRunner::aboutText() const {
    const pqhost::CommandResult about = effect_->about();
    if (about.err != PF_Err_NONE) throw effectFailure("to show its About text", about.err);
    std::string text = about.return_msg;
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

std::string EffectRunner::version() const {
    const std::optional<pqhost::GlobalInfo> info = effect_->globalInfo();
    if (!info) return "unknown";
    const A_u_long v = info->my_version;
    const A_u_long major = ((v >> 19) & 0x7u) | (((v >> 26) & 0xFu) << 3);
    return std::to_string(major) + "." + std::to_string((v >> 15) & 0xFu) + "." +
           std::to_string((v >> 11) & 0xFu);
}

}  // namespace cli
