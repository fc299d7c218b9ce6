// Effect::renderFrame: the two commands of one frame on the classic or the smart path.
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

A_long outputSide(std::int64_t size, const char* what) {
    if (size < 0 || size > std::numeric_limits<A_long>::max()) {
        throw std::runtime_error(std::string("the effect answered an impossible output ") + what);
    }
    return static_cast<A_long>(size);
}

Image makeOutput(Depth depth, A_long width, A_long height, const FrameOptions& options) {
    Image output(depth, width, height, options.output_row_padding);
    if (options.prefill_sentinel) {
        output.fillSentinel();
    }
    return output;
}

void takeMessage(FrameResult& frame, const CommandResult& command) {
    if (frame.return_msg.empty()) {
        frame.return_msg = command.return_msg;
    }
}

void classicFrame(detail::EffectState& effect, const Image& input, const Image& layer,
                  const FrameOptions& options, FrameResult& frame) {
    const auto setUp = [&](CommandState& command) {
        PF_EffectWorld* layerWorld = command.handOut(*layer.world(), layer.depth());
        detail::prepareCommand(effect, command, layerWorld, options.downsample);
        command.in.width = input.width();
        command.in.height = input.height();
        command.layer = &layer;
    };
    {
        CommandState command(PF_Cmd_FRAME_SETUP, options.call, effect.pool);
        setUp(command);
        frame.setup = detail::executeCommand(effect, command, nullptr, nullptr);
    }
    frame.err = frame.setup.err;
    takeMessage(frame, frame.setup);
    if (frame.err != PF_Err_NONE) {
        return;
    }
    const PF_OutData& answer = frame.setup.out_data;
    frame.output = makeOutput(layer.depth(), outputSide(answer.width, "width"),
                              outputSide(answer.height, "height"), options);
    frame.origin = answer.origin;

    CommandState command(PF_Cmd_RENDER, options.call, effect.pool);
    setUp(command);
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
    const PF_LRect extent{position.h, position.v, position.h + layer.width(),
                          position.v + layer.height()};
    std::map<A_long, detail::WorldEntry> layers;
    for (const LayerCheckout& checkout : preRender.layer_checkouts) {
        if (checkout.err != PF_Err_NONE) {
            continue;
        }
        const PF_LRect wanted = detail::intersect(checkout.request.rect, extent);
        PF_EffectWorld world = *layer.world();
        if (wanted.left != extent.left || wanted.top != extent.top ||
            wanted.right != extent.right || wanted.bottom != extent.bottom) {
            const Image& crop = crops.emplace_back(
                layer.crop(PF_LRect{wanted.left - position.h, wanted.top - position.v,
                                    wanted.right - position.h, wanted.bottom - position.v}));
            world = *crop.world();
        }
        world.origin_x = wanted.left;
        world.origin_y = wanted.top;
        layers[checkout.checkout_id] = detail::WorldEntry{world, layer.depth()};
    }
    return layers;
}

void smartFrame(detail::EffectState& effect, const Image& input, const Image& layer,
                const FrameOptions& options, FrameResult& frame) {
    PF_RenderRequest request{};
    request.rect =
        options.request.value_or(PF_LRect{-kEverywhere, -kEverywhere, kEverywhere, kEverywhere});
    request.field = PF_Field_FRAME;
    request.channel_mask = kAllChannels;
    const A_short bitdepth = bitsPerChannel(layer.depth());

    const auto setUp = [&](CommandState& command) {
        detail::prepareCommand(effect, command, nullptr, options.downsample);
        command.in.width = input.width();
        command.in.height = input.height();
        command.layer = &layer;
        command.layerPosition = options.layer_position;
    };
    PF_PreRenderInput preInput{.output_request = request, .bitdepth = bitdepth};
    PF_PreRenderOutput preOutput{};
    PF_PreRenderCallbacks preCallbacks = detail::preRenderCallbacks();
    PF_PreRenderExtra preExtra{.input = &preInput, .output = &preOutput, .cb = &preCallbacks};
    {
        CommandState command(PF_Cmd_SMART_PRE_RENDER, options.call, effect.pool);
        setUp(command);
        frame.setup = detail::executeCommand(effect, command, nullptr, &preExtra);
    }
    frame.pre_render = preOutput;
    frame.err = frame.setup.err;
    takeMessage(frame, frame.setup);
    if (frame.err != PF_Err_NONE) {
        return;
    }
    const PF_LRect& result = preOutput.result_rect;
    const auto span = [](A_long low, A_long high) {
        return std::max<std::int64_t>(0, std::int64_t{high} - low);
    };
    frame.output = makeOutput(layer.depth(), outputSide(span(result.left, result.right), "width"),
                              outputSide(span(result.top, result.bottom), "height"), options);
    frame.output.setOrigin(result.left, result.top);
    frame.origin =
        PF_Point{options.layer_position.h - result.left, options.layer_position.v - result.top};

    std::deque<Image> crops;
    PF_SmartRenderInput renderInput{.output_request = request,
                                    .bitdepth = bitdepth,
                                    .pre_render_data = preOutput.pre_render_data};
    PF_SmartRenderCallbacks renderCallbacks = detail::smartRenderCallbacks();
    PF_SmartRenderExtra renderExtra{.input = &renderInput, .cb = &renderCallbacks};
    CommandState command(PF_Cmd_SMART_RENDER, options.call, effect.pool);
    setUp(command);
    command.layerPixels = checkedOutLayers(frame.setup, layer, options.layer_position, crops);
    command.output = &frame.output;
    frame.render = detail::executeCommand(effect, command, nullptr, &renderExtra);
    frame.err = frame.render->err;
    takeMessage(frame, *frame.render);
}

}  // namespace

FrameResult Effect::renderFrame(const Image& input, const FrameOptions& options) {
    if (options.downsample < 1) {
        throw std::invalid_argument("downsampling factor must be at least 1");
    }
    FrameResult frame;
    frame.path = options.path;
    if (frame.path == RenderPath::kAuto) {
        const std::optional<GlobalInfo> global = globalInfo();
        const bool smart = global && (global->out_flags2 & PF_OutFlag2_SUPPORTS_SMART_RENDER) != 0;
        frame.path = smart ? RenderPath::kSmart : RenderPath::kClassic;
    }
    std::optional<Image> reduced;
    if (options.downsample > 1) {
        reduced = downsample(input, options.downsample);
    }
    const Image& layer = reduced ? *reduced : input;
    if (frame.path == RenderPath::kSmart) {
        smartFrame(*state_, input, layer, options, frame);
    } else {
        classicFrame(*state_, input, layer, options, frame);
    }
    return frame;
}

}  // namespace pqhost
