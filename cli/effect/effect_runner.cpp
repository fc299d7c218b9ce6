#include "effect/effect_runner.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "base/cli_error.h"
#include "pqhost/pqhost.h"

namespace cli {
namespace {

// Rows [0, band height) of a band into rows [top, ...) of the frame, which has its width.
template <typename Pixel>
void pasteRows(const pqhost::Image& band, pqhost::Image& frame, A_long top) {
    for (A_long y = 0; y < band.height(); ++y)
        std::copy_n(band.row<Pixel>(y), band.width(), frame.row<Pixel>(top + y));
}

void paste(const pqhost::Image& band, pqhost::Image& frame, A_long top) {
    switch (frame.depth()) {
        case pqhost::Depth::k8: pasteRows<PF_Pixel>(band, frame, top); break;
        case pqhost::Depth::k16: pasteRows<PF_Pixel16>(band, frame, top); break;
        case pqhost::Depth::kFloat: pasteRows<PF_PixelFloat>(band, frame, top); break;
    }
}

// Bands are never thinner than this, so that a short frame renders in few pieces.
constexpr A_long kMinBandRows = 64;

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

class MessageList {
public:
    void add(const std::string& message) {
        if (!message.empty() && seen_.insert(message).second) messages_.push_back(message);
    }
    std::vector<std::string> take() { return std::move(messages_); }

private:
    std::set<std::string> seen_;
    std::vector<std::string> messages_;
};

}  // namespace

std::filesystem::path moduleBesideExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path() : self.parent_path()) / "Parquell.so";
}

EffectRunner::EffectRunner(const std::filesystem::path& module) : path_(module) {
    try {
        effect_ = std::make_unique<pqhost::Effect>(pqhost::Module::load(module));
    } catch (const pqhost::ModuleError& e) {
        throw Failure(e.what());
    }
    const pqhost::RegistrationResult registration = effect_->registerEffect();
    if (registration.err != PF_Err_NONE) throw effectFailure("to register", registration.err);
    if (registration.calls.empty())
        throw Failure("the module '" + module.string() + "' registered no effect");
    if (const PF_Err err = effect_->globalSetup().err) throw effectFailure("global setup", err);
    if (const PF_Err err = effect_->paramsSetup().err) throw effectFailure("parameter setup", err);
}

EffectRunner::~EffectRunner() = default;

void EffectRunner::apply(const EffectSettings& settings) {
    const auto set = [&](std::string_view name, A_long value) {
        const std::optional<PF_ParamIndex> index = effect_->findParam(name);
        if (!index)
            throw Failure("the module '" + path_.string() + "' has no parameter \"" +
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
    options.path = request.classic ? pqhost::RenderPath::kClassic : pqhost::RenderPath::kSmart;
    options.downsample = request.downsample;
    options.prefill_sentinel = false;
    options.output_row_padding = 0;

    MessageList messages;
    const auto renderPiece = [&](std::optional<PF_LRect> rect) {
        options.request = rect;
        pqhost::FrameResult frame;
        try {
            frame = effect_->renderFrame(input, options);
        } catch (const std::exception& e) {
            throw Failure("the host could not render the frame: " + describe(e));
        }
        if (frame.err != PF_Err_NONE) throw effectFailure("to render", frame.err);
        messages.add(frame.return_msg);
        return frame;
    };

    if (request.classic || request.bands <= 1) {
        pqhost::FrameResult frame = renderPiece(std::nullopt);
        if (rowsDone) rowsDone(frame.output.height(), frame.output.height());
        return {std::move(frame.output), frame.origin, messages.take()};
    }

    // An empty request renders nothing but answers the whole result rectangle.
    const PF_LRect whole = renderPiece(PF_LRect{0, 0, 0, 0}).pre_render.max_result_rect;
    const A_long width = std::max(whole.right - whole.left, 0);
    const A_long height = std::max(whole.bottom - whole.top, 0);
    pqhost::Image image = packedImage(input.depth(), width, height);
    const A_long bandRows = std::max(kMinBandRows, (height + request.bands - 1) / request.bands);
    for (A_long top = whole.top; top < whole.bottom; top += bandRows) {
        const A_long bottom = std::min(whole.bottom, top + bandRows);
        pqhost::FrameResult band = renderPiece(PF_LRect{whole.left, top, whole.right, bottom});
        if (band.output.width() != width || band.output.height() != bottom - top)
            throw Failure("the effect answered a band of the wrong size");
        paste(band.output, image, top - whole.top);
        if (rowsDone) rowsDone(bottom - whole.top, height);
    }
    return {std::move(image), PF_Point{-whole.left, -whole.top}, messages.take()};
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
