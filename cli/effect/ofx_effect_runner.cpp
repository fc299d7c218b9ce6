#include "effect/ofx_effect_runner.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "base/cli_error.h"
#include "pqhost/pqhost.h"
#include "pqofx/pqofx.h"
#include "tiling_mode_table.h"

namespace cli {
namespace {

// OpenFX channel c (R, G, B, A) is the tool's channel kToolChannel[c] (A, R, G, B).
constexpr int kToolChannel[4] = {1, 2, 3, 0};

template <class Channel>
void toOfx(const pqhost::Image& from, pqofx::HostImage& to) {
    const OfxRectI& b = to.bounds();
    for (int y = b.y1; y < b.y2; ++y) {
        const auto* row = reinterpret_cast<const Channel*>(
            reinterpret_cast<const std::byte*>(from.world()->data) +
            static_cast<std::ptrdiff_t>(b.y2 - 1 - y) * from.rowbytes());
        for (int x = b.x1; x < b.x2; ++x) {
            const Channel* in = row + 4 * (x - b.x1);
            Channel* out = to.pixel<Channel>(x, y);
            for (int c = 0; c < 4; ++c) out[c] = in[kToolChannel[c]];
        }
    }
}

template <class Channel>
void toTool(const pqofx::HostImage& from, pqhost::Image& to) {
    const OfxRectI& b = from.bounds();
    for (int y = b.y1; y < b.y2; ++y) {
        auto* row =
            reinterpret_cast<Channel*>(reinterpret_cast<std::byte*>(to.world()->data) +
                                       static_cast<std::ptrdiff_t>(b.y2 - 1 - y) * to.rowbytes());
        for (int x = b.x1; x < b.x2; ++x) {
            const Channel* in = from.pixel<Channel>(x, y);
            Channel* out = row + 4 * (x - b.x1);
            for (int c = 0; c < 4; ++c) out[kToolChannel[c]] = in[c];
        }
    }
}

pqofx::PixelDepth ofxDepthOf(pqhost::Depth depth) {
    switch (depth) {
        case pqhost::Depth::k8: return pqofx::PixelDepth::kByte;
        case pqhost::Depth::kFloat: return pqofx::PixelDepth::kFloat;
        case pqhost::Depth::k16: break;
    }
    throw Failure(
        "the OpenFX plug-in renders 8-bit and float frames here, not 16-bit ones: "
        "the hosts' 16-bit ranges differ");
}

// The option of the "Tiling" choice that shows the mode: the popup's order without its
// separator, which the tool never sets.
int tilingOptionOf(TilingMode mode) {
    int option = 0;
    for (const TilingModeFacts& facts : kTilingModes) {
        if (facts.value == mode) return option;
        if (facts.value != TILING_SEPARATOR) ++option;
    }
    throw Failure("the OpenFX plug-in has no tiling mode " + std::to_string(mode));
}

std::string statusText(OfxStatus status) { return "OpenFX status " + std::to_string(status); }

}  // namespace

OfxEffectRunner::OfxEffectRunner(const std::filesystem::path& bundle) : path_(bundle) {
    std::error_code error;
    const std::filesystem::path binary =
        std::filesystem::is_directory(bundle, error) ? pqofx::bundleBinary(bundle) : bundle;
    try {
        plugin_ = std::make_unique<pqofx::Plugin>(binary);
    } catch (const pqofx::BinaryError& e) {
        throw Failure(e.what());
    }
    OfxStatus status = plugin_->loadStatus();
    if (status == kOfxStatOK) status = plugin_->describe();
    if (status == kOfxStatOK) status = plugin_->describeInContext(kOfxImageEffectContextFilter);
    if (status != kOfxStatOK) {
        throw Failure("the OpenFX plug-in " + quotedPath(binary) +
                      " did not load and describe itself: " + statusText(status));
    }
}

OfxEffectRunner::~OfxEffectRunner() = default;

void OfxEffectRunner::apply(const EffectSettings& settings) {
    tilingOptionOf(settings.mode);
    settings_ = settings;
}

RenderedFrame OfxEffectRunner::render(
    const pqhost::Image& input, const FrameRequest& request,
    const std::function<void(A_long rowsDone, A_long rowsTotal)>& rowsDone) const {
    const pqofx::PixelDepth depth = ofxDepthOf(input.depth());
    const std::map<std::string, pqofx::ParamValue> values{
        {"expandRight", static_cast<int>(settings_.right)},
        {"expandLeft", static_cast<int>(settings_.left)},
        {"expandDown", static_cast<int>(settings_.down)},
        {"expandUp", static_cast<int>(settings_.up)},
        {"tiling", tilingOptionOf(settings_.mode)},
        {"blendBorders", settings_.blendPercent}};
    OfxStatus status = kOfxStatFailed;
    std::unique_ptr<pqofx::Instance> instance;
    try {
        instance = plugin_->createInstance(kOfxImageEffectContextFilter, status, values);
    } catch (const std::out_of_range& e) {
        throw Failure("the OpenFX plug-in lacks a parameter: " + describe(e));
    }
    if (instance == nullptr)
        throw Failure("the OpenFX plug-in made no instance: " + statusText(status));
    pqofx::setMultiThreadCpus(request.threads);

    // At 1/N, the host hands the source reduced, and the region of the full-resolution layer.
    const pqhost::Image reduced =
        request.downsample > 1 ? pqhost::downsample(input, request.downsample) : input;
    pqofx::HostImage source(depth, pqofx::Components::kRGBA,
                            {0, 0, reduced.width(), reduced.height()});
    if (depth == pqofx::PixelDepth::kByte) {
        toOfx<std::uint8_t>(reduced, source);
    } else {
        toOfx<float>(reduced, source);
    }
    instance->connectSource(
        &source, 1.0,
        OfxRectD{0, 0, static_cast<double>(input.width()), static_cast<double>(input.height())});
    const double scale = 1.0 / static_cast<double>(request.downsample);
    const pqofx::ActionArgs args{0.0, {scale, scale}};
    OfxRectD region{};
    status = instance->regionOfDefinition(args, region);
    if (status != kOfxStatOK) {
        throw Failure("the OpenFX plug-in gave no region of definition: " + statusText(status));
    }
    const auto pixel = [scale](double canonical) {
        return static_cast<int>(std::lround(canonical * scale));
    };
    const OfxRectI bounds{pixel(region.x1), pixel(region.y1), pixel(region.x2), pixel(region.y2)};
    pqofx::HostImage output(depth, pqofx::Components::kRGBA, bounds);
    status = instance->render(args, bounds, output);
    if (status != kOfxStatOK)
        throw Failure("the OpenFX plug-in failed to render: " + statusText(status));

    pqhost::Image frame(input.depth(), output.width(), output.height(), 0);
    if (depth == pqofx::PixelDepth::kByte) {
        toTool<std::uint8_t>(output, frame);
    } else {
        toTool<float>(output, frame);
    }
    if (rowsDone) rowsDone(frame.height(), frame.height());
    std::vector<std::string> messages;
    if (const std::optional<pqofx::Message> message = instance->effect().persistentMessage()) {
        messages.push_back(message->text);
    }
    const PF_Point origin{-bounds.x1, bounds.y2 - reduced.height()};
    return {std::move(frame), origin, std::move(messages)};
}

}  // namespace cli
