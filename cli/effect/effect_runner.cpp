/*
 * Loads an After Effects module, drives it through the host library and turns what goes wrong on
 * the way into a Failure with a readable reason. The constructor must get through registration,
 * global setup and parameter setup before parameters can be found by name and frames rendered. A
 * frame then goes one of two ways: in one call of the host's render, or through a prepared frame,
 * which asks for the geometry first and renders rows later. Both ways build their options in the
 * same helper and share the one loaded effect, so a prepared frame must not outlive its runner.
 */
#include "effect/effect_runner.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/cli_error.h"
#include "pqhost/pqhost.h"

namespace cli {
namespace {

// An unlisted code still reaches the user, because effectFailure prints the number beside this
// name.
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

// Builds the Failure without throwing it, so callers write the throw themselves. `what` completes
// the sentence "the effect failed ...", as in "to render" or "global setup".
Failure effectFailure(std::string_view what, PF_Err err) {
    return Failure("the effect failed " + std::string(what) + ": error " + std::to_string(err) +
                   " (" + errorName(err) + ")");
}

// Leaves the progress callback unset, since it belongs to a single render call and is added there.
// A row padding of 0 gives the packed rows that RenderedFrame and renderRows promise.
pqhost::FrameOptions frameOptions(const FrameRequest& request) {
    pqhost::FrameOptions options;
    options.call.threads = request.threads;
    options.path = request.classic ? pqhost::RenderPath::kClassic : pqhost::RenderPath::kSmart;
    options.downsample = request.downsample;
    options.prefill_sentinel = false;
    options.output_row_padding = 0;
    return options;
}

// For exceptions out of the host library; an error code that the effect itself returns goes
// through effectFailure.
Failure hostFailure(const std::exception& e) {
    return Failure("the host could not render the frame: " + describe(e));
}

// The geometry command of the whole output answers its size and renders it when all its rows
// are asked for; on the smart path every other band has a pre-render and a render of its own,
// on the one reduced layer. Frame setup and render make the output whole only.
class PreparedEffectFrame final : public PreparedFrame {
public:
    PreparedEffectFrame(pqhost::Effect& effect, pqhost::Image input, const FrameRequest& request)
        : effect_(effect),
          layer_(std::move(input), request.downsample),
          options_(frameOptions(request)) {
        try {
            whole_ = effect_.beginFrame(layer_, options_);
        } catch (const std::exception& e) {
            throw hostFailure(e);
        }
        // Checked outside the try, so that only exceptions from beginFrame are worded as the
        // host's failure.
        if (whole_->err != PF_Err_NONE) throw effectFailure("to render", whole_->err);
        messages_.add(whole_->return_msg);
        if (whole_->path == pqhost::RenderPath::kClassic) {
            const PF_OutData& answer = whole_->setup.out_data;
            if (answer.width < 0 || answer.height < 0)
                throw Failure("the effect answered an impossible output size");
            geometry_ = {answer.width, answer.height, answer.origin};
        } else {
            // The result rectangle is in the layer's coordinates, so its negated left and top give
            // the place of the input's first pixel. A result from (-10, -20) to (110, 50) is
            // 120x70 with its origin at (10, 20). An inverted rectangle counts as empty, not as a
            // negative size.
            result_ = whole_->pre_render.result_rect;
            const auto span = [](A_long low, A_long high) {
                return std::max<A_long>(high - low, 0);
            };
            geometry_ = {span(result_.left, result_.right), span(result_.top, result_.bottom),
                         PF_Point{-result_.left, -result_.top}};
        }
    }

    FrameGeometry geometry() const override { return geometry_; }

    bool rendersBands() const override { return options_.path != pqhost::RenderPath::kClassic; }

    // The first request for all rows uses up the frame begun in the constructor; on the smart path
    // every other request begins a frame of its own. A classic frame therefore renders once, and
    // asking it for a band or for a second render is a caller's mistake, thrown as logic_error and
    // not as Failure.
    pqhost::Image renderRows(A_long top, A_long rows, const RowsDone& rowsDone) override {
        pqhost::FrameOptions options = options_;
        options.call.progress = rowsDone;
        const bool whole = whole_ && top == 0 && rows == geometry_.height;
        if (!whole && !rendersBands())
            throw std::logic_error("a band of a frame that renders whole");
        pqhost::FrameResult frame;
        try {
            if (whole) {
                frame = std::move(*whole_);
            } else {
                // Moves the band from output rows to layer coordinates: with the result's top at
                // -20, rows 100 to 150 of the output are requested as 80 to 130.
                options.request = PF_LRect{result_.left, result_.top + top, result_.right,
                                           result_.top + top + rows};
                frame = effect_.beginFrame(layer_, options);
            }
            // Moving out of the optional leaves it engaged, so without this reset a second request
            // for all rows would take the emptied frame for a fresh one. After a band it drops the
            // unused whole frame.
            whole_.reset();
            if (frame.err == PF_Err_NONE) effect_.finishFrame(layer_, options, frame);
        } catch (const std::exception& e) {
            throw hostFailure(e);
        }
        if (frame.err != PF_Err_NONE) throw effectFailure("to render", frame.err);
        messages_.add(frame.return_msg);
        if (frame.output.width() != geometry_.width || frame.output.height() != rows)
            throw Failure("the effect answered a band of the wrong size");
        // A mode that copies the input without iterating reports no rows on the way.
        if (rowsDone) rowsDone(rows, rows);
        // The move is needed because a member of a local is not moved implicitly on return;
        // without it the pixels would be copied or the return would not compile.
        return std::move(frame.output);
    }

    std::vector<std::string> messages() const override { return messages_.all(); }

private:
    pqhost::Effect& effect_;
    const pqhost::FrameLayer layer_;
    pqhost::FrameOptions options_;
    std::optional<pqhost::FrameResult> whole_;  // the whole output's geometry, until rendered
    PF_LRect result_{};                         // the smart path's whole result
    FrameGeometry geometry_;
    MessageList messages_;
};

}  // namespace

EffectRunner::EffectRunner(const std::filesystem::path& module) : path_(module) {
    std::error_code error;
    // With the error code, a path that cannot be examined counts as no directory and goes on to
    // the load below, which reports the reason. The bundle test changes only the wording: either
    // the name's ending or a "Contents" folder is enough.
    if (std::filesystem::is_directory(module, error)) {
        const bool bundle = module.filename().string().ends_with(".ofx.bundle") ||
                            std::filesystem::is_directory(module / "Contents", error);
        throw Failure("cannot load effect module " + quotedPath(module) +
                      (bundle ? ": it is an OpenFX bundle, which 'parquell render --plugin ofx' "
                                "renders with; --module names the After Effects module's file"
                              : ": it is a directory, not the module's file"));
    }
    try {
        effect_ = std::make_unique<pqhost::Effect>(pqhost::Module::load(module));
    } catch (const pqhost::ModuleError& e) {
        throw Failure(e.what());
    }
    const pqhost::RegistrationResult registration = effect_->registerEffect();
    if (registration.err != PF_Err_NONE) throw effectFailure("to register", registration.err);
    // Registration can succeed without registering anything, and there would then be no effect to
    // set up.
    if (registration.calls.empty())
        throw Failure("the module " + quotedPath(module) + " registered no effect");
    if (const PF_Err err = effect_->globalSetup().err) throw effectFailure("global setup", err);
    if (const PF_Err err = effect_->paramsSetup().err) throw effectFailure("parameter setup", err);
}

// Defined here, where pqhost::Effect is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
EffectRunner::~EffectRunner() = default;

// Looks each parameter up by its displayed name, so the names here must match the module's
// exactly, while the order of its parameters does not matter. The blend goes in as 16.16 fixed
// point: 25% is set as 16384.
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

RenderedFrame EffectRunner::render(const pqhost::Image& input, const FrameRequest& request,
                                   const RowsDone& rowsDone) const {
    pqhost::FrameOptions options = frameOptions(request);
    options.call.progress = rowsDone;
    pqhost::FrameResult frame;
    try {
        frame = effect_->renderFrame(input, options);
    } catch (const std::exception& e) {
        throw hostFailure(e);
    }
    if (frame.err != PF_Err_NONE) throw effectFailure("to render", frame.err);
    // A mode that copies the input without iterating reports no rows on the way.
    if (rowsDone) rowsDone(frame.output.height(), frame.output.height());
    std::vector<std::string> messages;
    if (!frame.return_msg.empty()) messages.push_back(frame.return_msg);
    return {std::move(frame.output), frame.origin, std::move(messages)};
}

std::unique_ptr<PreparedFrame> EffectRunner::prepare(pqhost::Image input,
                                                     const FrameRequest& request) const {
    return std::make_unique<PreparedEffectFrame>(*effect_, std::move(input), request);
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

// Unpacks the version's bit fields. The major number is split: its low three bits start at bit 19
// and its next four at bit 26, so major 9 (binary 1001) is stored as 1 in each field and read back
// as 1 + 8. Minor and bugfix take four bits each, and the bits below 11 are left out of the text.
std::string EffectRunner::version() const {
    const std::optional<pqhost::GlobalInfo> info = effect_->globalInfo();
    if (!info) return "unknown";
    const A_u_long v = info->my_version;
    const A_u_long major = ((v >> 19) & 0x7u) | (((v >> 26) & 0xFu) << 3);
    return std::to_string(major) + "." + std::to_string((v >> 15) & 0xFu) + "." +
           std::to_string((v >> 11) & 0xFu);
}

}  // namespace cli
