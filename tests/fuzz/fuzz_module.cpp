// The whole module through our host, as a damaged project or a failing host can drive it:
// random sequences of commands (unknown numbers included) with random parameter values
// ("Tiling" outside 1..17, negative or huge expansions, "Blend Borders" outside 0..1),
// zero-sized and 1-pixel layers, odd downsampling factors, missing records and every host
// failure that our host can inject. Nothing may crash or trip a sanitizer, no suite may stay
// acquired, and every error must be a host error code.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "ae_suites.h"
#include "entry_points.h"
#include "param_index.h"
#include "pqhost/pqhost.h"
#include "tiling_mode.h"

namespace {

using pqhost::CommandResult;
using pqhost::Depth;
using pqhost::Effect;
using pqhost::Image;

// The codes our host injects, and so the only ones besides success that may come back.
constexpr std::array<PF_Err, 6> kHostErrors = {
    PF_Err_OUT_OF_MEMORY,           PF_Err_INTERNAL_STRUCT_DAMAGED, PF_Err_INVALID_INDEX,
    PF_Err_UNRECOGNIZED_PARAM_TYPE, PF_Err_INVALID_CALLBACK,        PF_Err_BAD_CALLBACK_PARAM};

// Renders keep their expansions this small so that the output image stays cheap; geometry
// commands alone see the huge amounts.
constexpr A_long kRenderedExpansion = 24;

[[noreturn]] void fail(const char* what, PF_Cmd cmd, PF_Err err) {
    std::fprintf(stderr, "%s (command %d, result %d)\n", what, cmd, err);
    std::abort();
}

void checkResult(const CommandResult& result) {
    if (result.err != PF_Err_NONE &&
        std::find(kHostErrors.begin(), kHostErrors.end(), result.err) == kHostErrors.end()) {
        fail("result is not a host error code", result.cmd, result.err);
    }
    if (result.suites.outstanding() != 0) fail("suite left acquired", result.cmd, result.err);
    if (result.suites.unmatchedReleases() != 0) {
        fail("suite released more often than acquired", result.cmd, result.err);
    }
}

PF_Err hostError(FuzzedDataProvider& data) { return data.PickValueInArray(kHostErrors); }

// Mostly no fault: a host that fails everywhere at once hides the paths behind the first one.
PF_Err maybeError(FuzzedDataProvider& data) {
    return data.ConsumeIntegralInRange(0, 7) == 0 ? hostError(data) : PF_Err_NONE;
}

// Half the calls inject nothing, so that the output of a clean render can be checked.
pqhost::HostFaults faults(FuzzedDataProvider& data) {
    pqhost::HostFaults f;
    if (!data.ConsumeBool()) return f;
    f.no_basic_suite = data.ConsumeIntegralInRange(0, 15) == 0;
    for (const char* suite : {kPFParamUtilsSuite, kPFWorldSuite, kPFIterate8Suite,
                              kPFIterate16Suite, kPFIterateFloatSuite}) {
        const auto fault = static_cast<pqhost::SuiteFault>(data.ConsumeIntegralInRange(0, 7));
        if (fault <= pqhost::SuiteFault::kErrorWithSuite) f.suites[suite] = fault;
    }
    if (data.ConsumeIntegralInRange(0, 3) == 0) {
        pqhost::PixelFormatFault format;
        format.error = data.ConsumeBool() ? PF_Err_NONE : hostError(data);
        if (data.ConsumeBool()) format.written = data.ConsumeIntegral<PF_PixelFormat>();
        f.pixel_format = format;
    }
    f.fill_error = maybeError(data);
    f.copy_error = maybeError(data);
    f.iterate_error = maybeError(data);
    for (const A_long id : {0, 9999}) {
        if (const PF_Err err = maybeError(data)) f.checkout_layer_errors[id] = err;
    }
    f.checkout_layer_pixels = {maybeError(data), data.ConsumeIntegralInRange(0, 7) == 0};
    f.checkout_output = {maybeError(data), data.ConsumeIntegralInRange(0, 7) == 0};
    for (PF_ParamIndex index = PARAM_EXPAND_RIGHT; index < PARAM_COUNT; ++index) {
        if (const PF_Err err = maybeError(data)) f.checkout_param_errors[index] = err;
    }
    f.checkin_param_error = maybeError(data);
    f.refuse_add_param = data.ConsumeIntegralInRange(0, 8);
    f.add_param_error = hostError(data);
    f.update_param_ui_error = maybeError(data);
    f.registration_error = maybeError(data);
    return f;
}

bool injectsNothing(const pqhost::HostFaults& f) {
    const pqhost::CheckoutFault none{};
    return !f.no_basic_suite && f.suites.empty() && !f.pixel_format && f.fill_error == 0 &&
           f.copy_error == 0 && f.iterate_error == 0 && f.checkout_layer_errors.empty() &&
           f.checkout_layer_pixels.error == none.error &&
           f.checkout_layer_pixels.null_image == none.null_image &&
           f.checkout_output.error == none.error &&
           f.checkout_output.null_image == none.null_image && f.checkout_param_errors.empty() &&
           f.checkin_param_error == 0;
}

pqhost::CallOptions callOptions(FuzzedDataProvider& data) {
    pqhost::CallOptions options;
    options.threads = 1;
    options.current_time = data.ConsumeIntegral<A_long>();
    options.time_step = data.ConsumeIntegral<A_long>();
    options.time_scale = data.ConsumeIntegral<A_u_long>();
    options.faults = faults(data);
    if (data.ConsumeBool()) {
        // The out record as a host may hand it over: flags set, a message already there.
        options.out_data.out_flags = data.ConsumeIntegral<PF_OutFlags>();
        options.out_data.out_flags2 = data.ConsumeIntegral<PF_OutFlags2>();
        const std::string text = data.ConsumeRandomLengthString(PF_MAX_EFFECT_MSG_LEN);
        std::memcpy(options.out_data.return_msg, text.c_str(), text.size() + 1);
    }
    return options;
}

Depth anyDepth(FuzzedDataProvider& data) {
    return data.PickValueInArray({Depth::k8, Depth::k16, Depth::kFloat});
}

// Zero-sized and 1-pixel layers come up often; pixels are whatever the input holds.
Image anyImage(FuzzedDataProvider& data, Depth depth) {
    const auto side = [&] {
        switch (data.ConsumeIntegralInRange(0, 3)) {
            case 0: return A_long{0};
            case 1: return A_long{1};
            default: return data.ConsumeIntegralInRange<A_long>(0, 20);
        }
    };
    const A_long width = side();
    const A_long height = side();
    Image image(depth, width, height, 4 * data.ConsumeIntegralInRange<A_long>(0, 5));
    for (A_long y = 0; y < height; ++y) {
        for (A_long x = 0; x < width; ++x) {
            switch (depth) {
                case Depth::k8:
                    image.at<PF_Pixel>(x, y) = {
                        data.ConsumeIntegral<A_u_char>(), data.ConsumeIntegral<A_u_char>(),
                        data.ConsumeIntegral<A_u_char>(), data.ConsumeIntegral<A_u_char>()};
                    break;
                case Depth::k16: {
                    const auto c = [&] {
                        return data.ConsumeIntegralInRange<A_u_short>(0, PF_MAX_CHAN16);
                    };
                    image.at<PF_Pixel16>(x, y) = {c(), c(), c(), c()};
                    break;
                }
                case Depth::kFloat: {
                    const auto c = [&] {
                        return static_cast<float>(data.ConsumeIntegralInRange(-64, 320)) / 256.0f;
                    };
                    image.at<PF_PixelFloat>(x, y) = {c(), c(), c(), c()};
                    break;
                }
            }
        }
    }
    return image;
}

PF_LRect anyRect(FuzzedDataProvider& data, A_long reach) {
    const auto coordinate = [&] { return data.ConsumeIntegralInRange<A_long>(-reach, reach); };
    return {coordinate(), coordinate(), coordinate(), coordinate()};
}

// Values a hand-edited or damaged project can hold, and the ones just past each range.
A_long anyParamValue(FuzzedDataProvider& data, PF_ParamIndex index) {
    if (data.ConsumeBool()) return data.ConsumeIntegral<A_long>();
    switch (index) {
        case PARAM_TILING: return data.ConsumeIntegralInRange<A_long>(-2, 19);
        case PARAM_BLEND_BORDERS:
            return data.PickValueInArray<A_long>({0, 1, 32768, 65535, 65536, 65537, 131072, -1,
                                                  -65536, std::numeric_limits<A_long>::max(),
                                                  std::numeric_limits<A_long>::min()});
        default:
            return data.PickValueInArray<A_long>({0, 1, 7, 20000, 20001, 30000, -1, -20,
                                                  std::numeric_limits<A_long>::max(),
                                                  std::numeric_limits<A_long>::min()});
    }
}

template <class Pixel>
bool hasSentinelPixel(const Image& image) {
    Image sentinel(image.depth(), 1, 1);
    sentinel.fillSentinel();
    const Pixel& marker = sentinel.at<Pixel>(0, 0);
    for (A_long y = 0; y < image.height(); ++y) {
        for (A_long x = 0; x < image.width(); ++x) {
            if (std::memcmp(&image.at<Pixel>(x, y), &marker, sizeof marker) == 0) return true;
        }
    }
    return false;
}

bool hasSentinel(const Image& image) {
    switch (image.depth()) {
        case Depth::k8: return hasSentinelPixel<PF_Pixel>(image);
        case Depth::k16: return hasSentinelPixel<PF_Pixel16>(image);
        case Depth::kFloat: return hasSentinelPixel<PF_PixelFloat>(image);
    }
    return false;
}

struct Session {
    Effect effect;
    std::array<A_long, PARAM_COUNT> values{};  // what setParam was last given
};

void setParam(Session& session, PF_ParamIndex index, A_long value) {
    session.effect.setParam(index, value);
    session.values[static_cast<std::size_t>(index)] = value;
}

void renderFrame(Session& session, FuzzedDataProvider& data) {
    for (PF_ParamIndex index = PARAM_EXPAND_RIGHT; index <= PARAM_EXPAND_UP; ++index) {
        const A_long value = session.values[static_cast<std::size_t>(index)];
        if (value > kRenderedExpansion) setParam(session, index, value % (kRenderedExpansion + 1));
    }
    pqhost::FrameOptions options;
    options.call = callOptions(data);
    options.path = data.PickValueInArray(
        {pqhost::RenderPath::kAuto, pqhost::RenderPath::kClassic, pqhost::RenderPath::kSmart});
    options.downsample = data.ConsumeIntegralInRange<A_long>(1, 7);
    if (data.ConsumeBool()) options.request = anyRect(data, 64);
    options.layer_position = {data.ConsumeIntegralInRange<A_long>(-40, 40),
                              data.ConsumeIntegralInRange<A_long>(-40, 40)};
    options.output_row_padding = 4 * data.ConsumeIntegralInRange<A_long>(0, 5);
    const Image input = anyImage(data, anyDepth(data));
    const pqhost::FrameResult frame = session.effect.renderFrame(input, options);
    checkResult(frame.setup);
    if (frame.render) checkResult(*frame.render);
    // A clean render of a non-empty layer writes every output pixel. The sentinel is a
    // value no render of these inputs yields at 16 bits and float (at 8 bits it is not).
    if (frame.err == PF_Err_NONE && !input.empty() && input.depth() != Depth::k8 &&
        injectsNothing(options.call.faults) && hasSentinel(frame.output)) {
        fail("output pixel left unwritten", frame.render ? frame.render->cmd : -1, 0);
    }
}

// A raw command: any number, records that may be missing, images of any size and extent,
// and the smart commands' extra records with any request.
void sendRaw(Session& session, FuzzedDataProvider& data) {
    constexpr PF_Cmd kHandled[] = {0, 1, 2, 4, 10, 11, 13, 14, 23, 24};
    const PF_Cmd cmd =
        data.ConsumeBool() ? data.PickValueInArray(kHandled) : data.ConsumeIntegral<PF_Cmd>();
    pqhost::RawCommand raw;
    raw.options = callOptions(data);
    std::optional<Image> input;
    std::optional<Image> output;
    // A host renders a layer at the output's depth: the module reads the input at the depth
    // it learns from the output, and cannot tell otherwise.
    const Depth depth = anyDepth(data);
    if (data.ConsumeIntegralInRange(0, 7) != 0) {
        input = anyImage(data, depth);
        input->setOrigin(data.ConsumeIntegralInRange(-50, 50),
                         data.ConsumeIntegralInRange(-50, 50));
        if (data.ConsumeIntegralInRange(0, 3) == 0) input->setExtentHint(anyRect(data, 40));
        raw.input = &*input;
    }
    if (data.ConsumeIntegralInRange(0, 7) != 0) {
        output = anyImage(data, depth);
        output->setOrigin(data.ConsumeIntegralInRange(-50, 50),
                          data.ConsumeIntegralInRange(-50, 50));
        raw.output = &*output;
    }
    raw.layer_width = data.ConsumeIntegral<A_long>();
    raw.layer_height = data.ConsumeIntegral<A_long>();
    raw.downsample = data.ConsumeIntegralInRange<A_long>(1, 9);
    if (data.ConsumeIntegralInRange(0, 3) == 0) {
        // Scales no host sends: den 0, num negative or above den.
        raw.downsample_x =
            PF_RationalScale{data.ConsumeIntegral<A_long>(), data.ConsumeIntegral<A_u_long>()};
        raw.downsample_y =
            PF_RationalScale{data.ConsumeIntegral<A_long>(), data.ConsumeIntegral<A_u_long>()};
    }
    raw.output_origin = {data.ConsumeIntegral<A_long>(), data.ConsumeIntegral<A_long>()};
    raw.null_in_data = data.ConsumeIntegralInRange(0, 15) == 0;
    raw.null_out_data = data.ConsumeIntegralInRange(0, 15) == 0;
    raw.null_params = data.ConsumeIntegralInRange(0, 15) == 0;

    PF_RenderRequest request{};
    request.rect = anyRect(data, 100);
    request.field = data.ConsumeIntegral<PF_Field>();
    request.channel_mask = data.ConsumeIntegral<PF_ChannelMask>();
    PF_PreRenderCallbacks preRenderCallbacks = Effect::preRenderCallbacks();
    PF_PreRenderInput preRenderInput{.output_request = request,
                                     .bitdepth = pqhost::bitsPerChannel(anyDepth(data))};
    PF_PreRenderOutput preRenderOutput{};
    PF_PreRenderExtra preRender{&preRenderInput, &preRenderOutput, &preRenderCallbacks};
    PF_SmartRenderCallbacks smartCallbacks = Effect::smartRenderCallbacks();
    PF_SmartRenderInput smartInput{.output_request = request, .bitdepth = preRenderInput.bitdepth};
    PF_SmartRenderExtra smart{&smartInput, &smartCallbacks};
    if (data.ConsumeIntegralInRange(0, 15) != 0) {
        if (cmd == PF_Cmd_SMART_PRE_RENDER) raw.extra = &preRender;
        if (cmd == PF_Cmd_SMART_RENDER) raw.extra = &smart;
    }
    checkResult(session.effect.sendCommand(cmd, raw));
}

std::shared_ptr<const pqhost::Module> linkedModule() {
    static const auto module =
        std::make_shared<const pqhost::Module>(&MainEntry, &PluginDataEntryFunction2);
    return module;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    Session session{Effect(linkedModule())};
    const pqhost::CallOptions startOptions = callOptions(data);
    checkResult(session.effect.globalSetup(startOptions));
    const CommandResult setup = session.effect.paramsSetup(startOptions);
    checkResult(setup);
    // A host sends no further command to an effect whose parameter setup failed: the
    // parameter array would lack the records the effect defines.
    if (setup.err != PF_Err_NONE) return 0;

    for (int step = 0; step < 8 && data.remaining_bytes() > 0; ++step) {
        switch (data.ConsumeIntegralInRange(0, 6)) {
            case 0:
            case 1: {
                const auto index =
                    data.ConsumeIntegralInRange<PF_ParamIndex>(PARAM_EXPAND_RIGHT, PARAM_COUNT - 1);
                setParam(session, index, anyParamValue(data, index));
                break;
            }
            case 2: renderFrame(session, data); break;
            case 3: checkResult(session.effect.updateParamsUi(callOptions(data))); break;
            case 4:
                checkResult(session.effect.userChangedParam(data.ConsumeIntegral<PF_ParamIndex>(),
                                                            callOptions(data)));
                break;
            case 5: checkResult(session.effect.about(callOptions(data))); break;
            default: sendRaw(session, data); break;
        }
    }
    if (session.effect.ledger().outstanding() != 0) fail("suite left acquired", -1, 0);
    return 0;
}
