/*
 * Renders the tool's frames through an OpenFX plug-in, on the CPU or on an OpenCL device with the
 * CPU to fall back on. The runner loads and describes the plug-in once and keeps the settings;
 * each frame then makes its own instance from them, converts the input to OpenFX's channel and row
 * order, and asks for the region that the output covers. Bands are rendered as windows of that
 * region and converted back. Frames share the runner's plug-in, device and the flag that some band
 * rendered on the device, so the runner must outlive the frames it prepares.
 */
#include "effect/ofx_effect_runner.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "base/cli_error.h"
#include "ofx_gpu_render.h"
#include "pqhost/pqhost.h"
#include "pqofx/pqofx.h"
#include "tiling_mode_table.h"

namespace cli {
namespace {

// OpenFX channel c (R, G, B, A) is the tool's channel kToolChannel[c] (A, R, G, B).
constexpr int kToolChannel[4] = {1, 2, 3, 0};

// Copies the tool's ARGB rows, top first, into an RGBA image whose rows count from the bottom:
// with bounds 0 to 6 in y, y = 0 reads the tool's row 5. Rows are found in bytes, because rowbytes
// is a byte count, and only then read as channels. `from` must be at least as large as the bounds
// of `to`.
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

// The reverse of toOfx. The bounds may be a band's window, which need not start at 0, so both
// coordinates are taken relative to them: in a window of y 10 to 14, y = 13 lands in row 0 and y =
// 10 in row 3.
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
    // Counts the entries passed before the mode, leaving out the separator. If three modes stood
    // before the separator, the first mode after it would be option 3, not 4.
    int option = 0;
    for (const TilingModeFacts& facts : kTilingModes) {
        if (facts.value == mode) return option;
        if (facts.value != TILING_SEPARATOR) ++option;
    }
    throw Failure("the OpenFX plug-in has no tiling mode " + std::to_string(mode));
}

std::string statusText(OfxStatus status) { return "OpenFX status " + std::to_string(status); }

// An instance of its own made with the settings, the source handed to it as the host hands it at
// 1/N (reduced, with the region of the full-resolution layer), and its region of definition;
// each band is a render action with the band as its render window.
class PreparedOfxFrame final : public PreparedFrame {
public:
    // The depth is converted in the initializer list, so a 16-bit input is refused before an
    // instance is made. The input is needed only during construction: source_ keeps the converted
    // pixels.
    PreparedOfxFrame(pqofx::Plugin& plugin, const pqofx::OpenClDevice* device,
                     std::atomic<bool>& deviceRendered,
                     const std::map<std::string, pqofx::ParamValue>& values,
                     const pqhost::Image& input, const FrameRequest& request)
        : deviceRendered_(deviceRendered),
          depth_(input.depth()),
          ofxDepth_(ofxDepthOf(input.depth())),
          args_{0.0,
                {1.0 / static_cast<double>(request.downsample),
                 1.0 / static_cast<double>(request.downsample)}} {
        OfxStatus status = kOfxStatFailed;
        try {
            instance_ = plugin.createInstance(kOfxImageEffectContextFilter, status, values);
        } catch (const std::out_of_range& e) {
            throw Failure("the OpenFX plug-in lacks a parameter: " + describe(e));
        }
        if (instance_ == nullptr)
            throw Failure("the OpenFX plug-in made no instance: " + statusText(status));
        pqofx::setMultiThreadCpus(request.threads);

        // At full resolution `layer` refers straight to the input and `reduced` stays an empty
        // placeholder, which saves a copy of the pixels.
        const pqhost::Image reduced = request.downsample > 1
                                          ? pqhost::downsample(input, request.downsample)
                                          : pqhost::Image();
        const pqhost::Image& layer = request.downsample > 1 ? reduced : input;
        source_ = std::make_unique<pqofx::HostImage>(ofxDepth_, pqofx::Components::kRGBA,
                                                     OfxRectI{0, 0, layer.width(), layer.height()});
        if (ofxDepth_ == pqofx::PixelDepth::kByte) {
            toOfx<std::uint8_t>(layer, *source_);
        } else {
            toOfx<float>(layer, *source_);
        }
        // The device image is made from source_, so this must follow the conversion above. A
        // failure here ends the frame, whereas a device that fails later, in a band, is replaced
        // by the CPU.
        if (device != nullptr) {
            try {
                queue_ = std::make_unique<pqofx::OpenClQueue>(*device);
                deviceSource_ = std::make_unique<pqofx::DeviceImage>(*queue_, *source_);
            } catch (const std::runtime_error& e) {
                throw Failure(std::string("--gpu: ") + e.what());
            }
        }
        // The region is that of the full-resolution input even when the pixels are reduced; the
        // render scale in args_ relates the two. A 100x50 input at 1/2 is connected as a 50x25
        // image with the region 100x50.
        instance_->connectSource(source_.get(), 1.0,
                                 OfxRectD{0, 0, static_cast<double>(input.width()),
                                          static_cast<double>(input.height())});
        OfxRectD region{};
        status = instance_->regionOfDefinition(args_, region);
        if (status != kOfxStatOK) {
            throw Failure("the OpenFX plug-in gave no region of definition: " + statusText(status));
        }
        // Rounded outwards as hosts round: the reduced layer's last column and row, which
        // cover less than N pixels of the full one, are the frame's too, as in the module's.
        bounds_ = pqofx::pixelBounds(region, args_.renderScale, 1.0);
        // The layer lies at y 0 up to its height, so the rows above it number y2 less that height.
        // For a 100x50 layer enlarged by 10 left, 5 down and 20 up, the bounds are x -10 to 100
        // and y -5 to 70: an output of 110x75 with its origin at (10, 20).
        geometry_ = {bounds_.x2 - bounds_.x1, bounds_.y2 - bounds_.y1,
                     PF_Point{-bounds_.x1, bounds_.y2 - layer.height()}};
    }

    FrameGeometry geometry() const override { return geometry_; }

    bool rendersBands() const override { return true; }

    // The tool's rows count from the top, OpenFX's from the bottom.
    pqhost::Image renderRows(A_long top, A_long rows, const RowsDone& rowsDone) override {
        // Counts down from the region's upper edge: with y2 at 70, the output's first 25 rows are
        // the window y 45 to 70.
        const OfxRectI window{bounds_.x1, bounds_.y2 - top - rows, bounds_.x2, bounds_.y2 - top};
        pqofx::HostImage output(ofxDepth_, pqofx::Components::kRGBA, window);
        OfxStatus status = queue_ != nullptr ? renderOnDevice(window, output) : kOfxStatFailed;
        // Only the two statuses that mean the device could not do it lead to the CPU; another
        // error from the device render fails the frame at once. The CPU render writes into the
        // same output image.
        if (queue_ == nullptr || status == kOfxStatGPURenderFailed ||
            status == kOfxStatGPUOutOfMemory) {
            status = instance_->render(args_, window, output);
        }
        if (status != kOfxStatOK)
            throw Failure("the OpenFX plug-in failed to render: " + statusText(status));
        pqhost::Image band = packedImage(depth_, output.width(), output.height());
        if (ofxDepth_ == pqofx::PixelDepth::kByte) {
            toTool<std::uint8_t>(output, band);
        } else {
            toTool<float>(output, band);
        }
        // Progress is told once for each band, after its render, since no callback is passed to
        // the plug-in.
        if (rowsDone) rowsDone(rows, rows);
        // A persistent message may still stand at the next band; messages_ keeps it once.
        if (const std::optional<pqofx::Message> message = instance_->effect().persistentMessage())
            messages_.add(message->text);
        return band;
    }

    std::vector<std::string> messages() const override { return messages_.all(); }

private:
    // The band on the OpenCL device, its output read back into `output`. A render that the
    // device could not do (its status says so, as to a host that then renders on the CPU)
    // is told as a warning with the plug-in's reason.
    OfxStatus renderOnDevice(const OfxRectI& window, pqofx::HostImage& output) {
        std::string failure;
        // Starts as a device failure, so that an exception before the render returns, such as one
        // from making the output buffer, also sends the band to the CPU.
        OfxStatus status = kOfxStatGPURenderFailed;
        try {
            pqofx::DeviceImage deviceOutput(*queue_, output);
            const pqofx::OpenClRender openCl{queue_.get(), deviceSource_.get(), &deviceOutput};
            // A copy, because openCl is a local: args_ must not keep a pointer to it, and the CPU
            // render that may follow uses args_ without any OpenCL part.
            pqofx::ActionArgs args = args_;
            args.openCl = &openCl;
            status = instance_->render(args, window, output);
            // The last message that the plug-in told serves as the reason if the status turns out
            // to be a device failure.
            const std::vector<pqofx::Message> told = instance_->effect().messages();
            if (!told.empty()) failure = told.back().text;
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        if (status == kOfxStatGPURenderFailed || status == kOfxStatGPUOutOfMemory) {
            messages_.add("the OpenCL device did not render, so the CPU did: " + failure);
        } else if (status == kOfxStatOK) {
            // Relaxed order is enough: frames rendering at the same time only ever set the flag to
            // true, and no other data is read on the strength of it.
            deviceRendered_.store(true, std::memory_order_relaxed);
        }
        return status;
    }

    std::atomic<bool>& deviceRendered_;  // the runner's: some band rendered on the device
    pqhost::Depth depth_;
    pqofx::PixelDepth ofxDepth_;
    pqofx::ActionArgs args_;
    std::unique_ptr<pqofx::Instance> instance_;
    std::unique_ptr<pqofx::HostImage> source_;   // connected to the instance for its life
    std::unique_ptr<pqofx::OpenClQueue> queue_;  // --gpu: the frame's queue, and its source
    std::unique_ptr<pqofx::DeviceImage> deviceSource_;
    OfxRectI bounds_{};
    FrameGeometry geometry_;
    MessageList messages_;
};

}  // namespace

// Finds the device before loading the plug-in, so --gpu on a machine without one fails early with
// that reason. `bundle` may be a bundle directory or the binary itself.
OfxEffectRunner::OfxEffectRunner(const std::filesystem::path& bundle, bool onOpenCl)
    : path_(bundle) {
    if (onOpenCl) {
        std::string why;
        device_ = pqofx::OpenClDevice::find(why);
        if (device_ == nullptr) throw Failure("--gpu: no OpenCL device to render on: " + why);
    }
    std::error_code error;
    const std::filesystem::path binary =
        std::filesystem::is_directory(bundle, error) ? pqofx::bundleBinary(bundle) : bundle;
    try {
        plugin_ =
            std::make_unique<pqofx::Plugin>(binary, pqofx::HostOptions{.openClRender = onOpenCl});
    } catch (const pqofx::BinaryError& e) {
        throw Failure(e.what());
    }
    // Each step runs only if the one before it succeeded, so the status reported is that of the
    // first step that failed.
    OfxStatus status = plugin_->loadStatus();
    if (status == kOfxStatOK) status = plugin_->describe();
    if (status == kOfxStatOK) status = plugin_->describeInContext(kOfxImageEffectContextFilter);
    if (status != kOfxStatOK) {
        throw Failure("the OpenFX plug-in " + quotedPath(binary) +
                      " did not load and describe itself: " + statusText(status));
    }
    // Can be read only after the describe action above, in which a plug-in states its properties.
    // A missing property or a value other than "true" refuses --gpu.
    const pqofx::PropertySet& described = plugin_->descriptor().properties();
    if (onOpenCl && (!described.has(kOfxImageEffectPropOpenCLRenderSupported) ||
                     described.getString(kOfxImageEffectPropOpenCLRenderSupported) != "true")) {
        throw Failure("--gpu: the OpenFX plug-in " + quotedPath(binary) +
                      " does not render on OpenCL buffers");
    }
}

OfxEffectRunner::~OfxEffectRunner() = default;

// Called only for its throw: a mode that the plug-in does not offer is refused here and not at the
// first frame, and the earlier settings stay. Instances are made per frame, so the settings are
// kept for values() to hand to each one.
void OfxEffectRunner::apply(const EffectSettings& settings) {
    tilingOptionOf(settings.mode);
    settings_ = settings;
}

// The keys are the plug-in's own parameter names; one that it lacks surfaces as a Failure when a
// frame makes its instance. The blend stays a percentage here, 25.0 for 25%, unlike the
// fixed-point value that the module takes.
std::map<std::string, pqofx::ParamValue> OfxEffectRunner::values() const {
    return {{"expandRight", static_cast<int>(settings_.right)},
            {"expandLeft", static_cast<int>(settings_.left)},
            {"expandDown", static_cast<int>(settings_.down)},
            {"expandUp", static_cast<int>(settings_.up)},
            {"tiling", tilingOptionOf(settings_.mode)},
            {"blendBorders", settings_.blendPercent}};
}

// A prepared frame rendered as a single band of all rows, so both ways give the same geometry and
// device fallback. The messages are read last, because rendering adds to them.
RenderedFrame OfxEffectRunner::render(const pqhost::Image& input, const FrameRequest& request,
                                      const RowsDone& rowsDone) const {
    PreparedOfxFrame frame(*plugin_, device_.get(), deviceRendered_, values(), input, request);
    const FrameGeometry geometry = frame.geometry();
    pqhost::Image image = frame.renderRows(0, geometry.height, rowsDone);
    return {std::move(image), geometry.origin, frame.messages()};
}

std::unique_ptr<PreparedFrame> OfxEffectRunner::prepare(pqhost::Image input,
                                                        const FrameRequest& request) const {
    return std::make_unique<PreparedOfxFrame>(*plugin_, device_.get(), deviceRendered_, values(),
                                              input, request);
}

// Names the device only if at least one band rendered on it; a run in which the CPU took over
// every band gets no note. It has to be asked after the frames have rendered, as the flag is set
// by them.
std::vector<std::string> OfxEffectRunner::notes() const {
    if (device_ == nullptr || !deviceRendered_.load(std::memory_order_relaxed)) return {};
    return {"rendered on the OpenCL device " + device_->name()};
}

}  // namespace cli
