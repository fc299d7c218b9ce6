// Effect::renderFrame: the two commands of one frame on the classic or the smart path, at once
// or one at a time (beginFrame, finishFrame) for a frame rendered in pieces.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>

#include "effect_state.h"
#include "host_callbacks.h"
#include "pqhost/downsample.h"
#include "rects.h"

namespace pqhost {

using detail::CommandState;

namespace {

// The default smart request: far beyond any layer, yet its width fits in 32 bits.
constexpr A_long kEverywhere = 1 << 30;
constexpr PF_ChannelMask kAllChannels = 0xF;

// Takes 64 bits so that a caller can measure a side without overflow and have it checked before it
// is narrowed. A side of 4000000000 or of -1 throws here, before any image is allocated or the
// render command is sent; 0 passes and gives an image without storage.
A_long outputSide(std::int64_t size, const char* what) {
    if (size < 0 || size > std::numeric_limits<A_long>::max()) {
        throw std::runtime_error(std::string("the effect answered an impossible output ") + what);
    }
    return static_cast<A_long>(size);
}

// The sentinel has to be in place before the command runs: pixels and padding that the effect
// leaves alone can then be told from those it wrote. Without it the image starts as zero bytes.
Image makeOutput(Depth depth, A_long width, A_long height, const FrameOptions& options) {
    Image output(depth, width, height, options.output_row_padding);
    if (options.prefill_sentinel) {
        output.fillSentinel();
    }
    return output;
}

// The first message that is not empty stays, so one from the geometry command is not replaced by
// one from the render command.
void takeMessage(FrameResult& frame, const CommandResult& command) {
    if (frame.return_msg.empty()) {
        frame.return_msg = command.return_msg;
    }
}

// The layer at the frame's resolution, and the full-resolution size that PF_InData gives.
struct LayerView {
    // A reference: the image must outlive the view and each command prepared from it.
    const Image& pixels;
    A_long width;
    A_long height;
};

// prepareCommand comes before the sizes because it fills the whole in record. The layer travels as
// parameter 0 here, unlike on the smart path, and is at the frame's resolution while in.width and
// in.height stay at full resolution.
void prepareClassicCommand(detail::EffectState& effect, CommandState& command,
                           const LayerView& view, const FrameOptions& options) {
    PF_EffectWorld* layerWorld = command.handOut(*view.pixels.world(), view.pixels.depth());
    detail::prepareCommand(effect, command, layerWorld, options.downsample);
    command.in.width = view.width;
    command.in.height = view.height;
    command.layer = &view.pixels;
}

// Passes no output world, since the size of the output is what the command is asked for. The
// answer stays in frame.setup, where classicRenderStep reads width, height and origin.
void frameSetupStep(detail::EffectState& effect, const LayerView& view, const FrameOptions& options,
                    FrameResult& frame) {
    CommandState command(PF_Cmd_FRAME_SETUP, options.call, effect.pool);
    prepareClassicCommand(effect, command, view, options);
    frame.setup = detail::executeCommand(effect, command, nullptr, nullptr);
    frame.err = frame.setup.err;
    takeMessage(frame, frame.setup);
}

// Needs a frame.setup filled by a successful frameSetupStep, because the output is allocated from
// its answer.
void classicRenderStep(detail::EffectState& effect, const LayerView& view,
                       const FrameOptions& options, FrameResult& frame) {
    const PF_OutData& answer = frame.setup.out_data;
    frame.output = makeOutput(view.pixels.depth(), outputSide(answer.width, "width"),
                              outputSide(answer.height, "height"), options);
    frame.origin = answer.origin;

    CommandState command(PF_Cmd_RENDER, options.call, effect.pool);
    prepareClassicCommand(effect, command, view, options);
    // The effect gets back the origin that it answered in frame setup, so that both commands agree
    // on where the layer lies in the output.
    command.in.output_origin_x = answer.origin.h;
    command.in.output_origin_y = answer.origin.v;
    PF_EffectWorld* output = command.handOut(*frame.output.world(), frame.output.depth());
    frame.render = detail::executeCommand(effect, command, output, nullptr);
    frame.err = frame.render->err;
    takeMessage(frame, *frame.render);
}

// The image of each successful layer checkout of the pre-render: the layer cropped to the
// checkout's request, placed by its origin in the host's coordinates. Crops live in `crops`.
std::map<A_long, detail::WorldEntry> checkedOutLayers(const CommandResult& preRender,
                                                      const Image& layer, PF_Point position,
                                                      std::deque<Image>& crops) {
    // The layer's rectangle in the host's coordinates. A 100x50 layer at (10, 5) covers left 10,
    // top 5, right 110, bottom 55.
    const PF_LRect extent{position.h, position.v, position.h + layer.width(),
                          position.v + layer.height()};
    std::map<A_long, detail::WorldEntry> layers;
    for (const LayerCheckout& checkout : preRender.layer_checkouts) {
        if (checkout.err != PF_Err_NONE) {
            // A failed checkout leaves no entry for its id.
            continue;
        }
        const PF_LRect wanted = detail::intersect(checkout.request.rect, extent);
        // Copies the record only: if the request covers the whole layer, the entry refers to the
        // layer's own pixels.
        PF_EffectWorld world = *layer.world();
        if (wanted.left != extent.left || wanted.top != extent.top ||
            wanted.right != extent.right || wanted.bottom != extent.bottom) {
            // Image::crop counts from the layer's corner, so the position is subtracted. With the
            // layer at (10, 5), a request of 0, 0, 60, 40 is cut to 10, 5, 60, 40 and crops 0, 0,
            // 50, 35. The entry holds only a pointer to these pixels, which is why the image goes
            // into the caller's container.
            const Image& crop = crops.emplace_back(
                layer.crop(PF_LRect{wanted.left - position.h, wanted.top - position.v,
                                    wanted.right - position.h, wanted.bottom - position.v}));
            world = *crop.world();
        }
        // Replaces the origin taken over from the layer or the crop, which knows nothing of the
        // layer's position in the host's coordinates.
        world.origin_x = wanted.left;
        world.origin_y = wanted.top;
        // If an id was checked out more than once, the last successful checkout decides.
        layers[checkout.checkout_id] = detail::WorldEntry{world, layer.depth()};
    }
    return layers;
}

// Both smart commands build their request here, so they agree as long as they are given the same
// options.
PF_RenderRequest smartRequest(const FrameOptions& options) {
    PF_RenderRequest request{};
    request.rect =
        options.request.value_or(PF_LRect{-kEverywhere, -kEverywhere, kEverywhere, kEverywhere});
    request.field = PF_Field_FRAME;
    request.channel_mask = kAllChannels;
    return request;
}

// Parameter 0 gets no image on this path. The layer and its position go into the command state
// instead, for the checkout callbacks to work from.
void prepareSmartCommand(detail::EffectState& effect, CommandState& command, const LayerView& view,
                         const FrameOptions& options) {
    detail::prepareCommand(effect, command, nullptr, options.downsample);
    command.in.width = view.width;
    command.in.height = view.height;
    command.layer = &view.pixels;
    command.layerPosition = options.layer_position;
}

// The extra record points at locals of this function, which therefore have to live until
// executeCommand returns. The effect's answer is then copied into the frame, as smartRenderStep
// needs its result rectangle and its pre_render_data.
void smartPreRenderStep(detail::EffectState& effect, const LayerView& view,
                        const FrameOptions& options, FrameResult& frame) {
    PF_PreRenderInput preInput{.output_request = smartRequest(options),
                               .bitdepth = bitsPerChannel(view.pixels.depth())};
    PF_PreRenderOutput preOutput{};
    PF_PreRenderCallbacks preCallbacks = detail::preRenderCallbacks();
    PF_PreRenderExtra preExtra{.input = &preInput, .output = &preOutput, .cb = &preCallbacks};
    CommandState command(PF_Cmd_SMART_PRE_RENDER, options.call, effect.pool);
    prepareSmartCommand(effect, command, view, options);
    frame.setup = detail::executeCommand(effect, command, nullptr, &preExtra);
    frame.pre_render = preOutput;
    frame.err = frame.setup.err;
    takeMessage(frame, frame.setup);
}

void smartRenderStep(detail::EffectState& effect, const LayerView& view,
                     const FrameOptions& options, FrameResult& frame) {
    const Image& layer = view.pixels;
    const PF_LRect& result = frame.pre_render.result_rect;
    // Widens before subtracting, so that far apart edges cannot overflow, and turns an inverted
    // rectangle into an empty one: 10 to 4 gives 0, not -6.
    const auto span = [](A_long low, A_long high) {
        return std::max<std::int64_t>(0, std::int64_t{high} - low);
    };
    frame.output = makeOutput(layer.depth(), outputSide(span(result.left, result.right), "width"),
                              outputSide(span(result.top, result.bottom), "height"), options);
    frame.output.setOrigin(result.left, result.top);
    // Where the layer's corner lies within the output. A layer at (10, 5) with a result that
    // starts at (-6, 1) gives (16, 4).
    frame.origin =
        PF_Point{options.layer_position.h - result.left, options.layer_position.v - result.top};

    // Declared before the command so that it is destroyed after it: the command's layer worlds
    // point into these images.
    std::deque<Image> crops;
    PF_SmartRenderInput renderInput{.output_request = smartRequest(options),
                                    .bitdepth = bitsPerChannel(layer.depth()),
                                    .pre_render_data = frame.pre_render.pre_render_data};
    PF_SmartRenderCallbacks renderCallbacks = detail::smartRenderCallbacks();
    PF_SmartRenderExtra renderExtra{.input = &renderInput, .cb = &renderCallbacks};
    CommandState command(PF_Cmd_SMART_RENDER, options.call, effect.pool);
    prepareSmartCommand(effect, command, view, options);
    // Uses the checkouts logged by the pre-render, so the layers are cut before the render command
    // starts and are found by the same ids.
    command.layerPixels = checkedOutLayers(frame.setup, layer, options.layer_position, crops);
    command.output = &frame.output;
    frame.render = detail::executeCommand(effect, command, nullptr, &renderExtra);
    frame.err = frame.render->err;
    takeMessage(frame, *frame.render);
}

// The geometry command of the frame's path: frame setup, or the smart pre-render.
void geometryStep(detail::EffectState& effect, const LayerView& view, const FrameOptions& options,
                  FrameResult& frame) {
    // The path was settled by pathOf when the frame began; anything but kSmart runs as classic.
    if (frame.path == RenderPath::kSmart) {
        smartPreRenderStep(effect, view, options, frame);
    } else {
        frameSetupStep(effect, view, options, frame);
    }
}

// Callers must have seen the geometry step succeed, since both paths size their output from its
// answer.
void renderStep(detail::EffectState& effect, const LayerView& view, const FrameOptions& options,
                FrameResult& frame) {
    if (frame.path == RenderPath::kSmart) {
        smartRenderStep(effect, view, options, frame);
    } else {
        classicRenderStep(effect, view, options, frame);
    }
}

// The factor in the options is what the effect is told, and the layer's pixels were reduced by its
// own, so a difference would describe the wrong image.
LayerView viewOf(const FrameLayer& layer, const FrameOptions& options) {
    if (options.downsample != layer.downsample()) {
        throw std::invalid_argument("the frame's downsampling factor is not its layer's");
    }
    return LayerView{layer.pixels(), layer.width(), layer.height()};
}

}  // namespace

// An explicit choice wins, even over what the effect declares. Otherwise the smart path needs the
// flag in the global info; without global info the path is classic.
RenderPath Effect::pathOf(const FrameOptions& options) const {
    if (options.path != RenderPath::kAuto) {
        return options.path;
    }
    const std::optional<GlobalInfo> global = globalInfo();
    const bool smart = global && (global->out_flags2 & PF_OutFlag2_SUPPORTS_SMART_RENDER) != 0;
    return smart ? RenderPath::kSmart : RenderPath::kClassic;
}

FrameResult Effect::renderFrame(const Image& input, const FrameOptions& options) {
    if (options.downsample < 1) {
        throw std::invalid_argument("downsampling factor must be at least 1");
    }
    FrameResult frame;
    frame.path = pathOf(options);
    // Lives to the end of the function because the view refers to it. The sizes in the view still
    // come from the input.
    std::optional<Image> reduced;
    if (options.downsample > 1) {
        reduced = downsample(input, options.downsample);
    }
    const LayerView view{reduced ? *reduced : input, input.width(), input.height()};
    geometryStep(*state_, view, options, frame);
    // After a failed geometry command the frame is returned with its error, an empty render and no
    // output allocated.
    if (frame.err == PF_Err_NONE) {
        renderStep(*state_, view, options, frame);
    }
    return frame;
}

// Stores the path in the frame, so finishFrame does not choose again even if the global info has
// changed in between.
FrameResult Effect::beginFrame(const FrameLayer& layer, const FrameOptions& options) {
    FrameResult frame;
    frame.path = pathOf(options);
    geometryStep(*state_, viewOf(layer, options), options, frame);
    return frame;
}

// Must get the layer and options given to beginFrame: request, position and depth are derived from
// them again, while the geometry comes from the frame. Once a render result is stored, even a
// failed one, a second call throws.
void Effect::finishFrame(const FrameLayer& layer, const FrameOptions& options, FrameResult& frame) {
    if (frame.err != PF_Err_NONE || frame.render) {
        throw std::invalid_argument("the frame's geometry command failed or it is rendered");
    }
    renderStep(*state_, viewOf(layer, options), options, frame);
}

}  // namespace pqhost
