// The host's floor: a stand-in effect whose smart render has our host's iterate suite run a
// kernel that only writes a constant, through MainEntry like the real effect. What any
// per-pixel effect costs in this host.
#include "host_floor_cases.h"

#include <memory>

#include "ae_suites.h"
#include "frame_geometry.h"
#include "smart_frame.h"

namespace pqbench {
namespace {

// One template serves all three depths, as their pixel types each take four channel values. It
// never reads `in`, so iterate can be given no source image.
template <typename Pixel>
PF_Err writeConstant(void* /*refcon*/, A_long /*x*/, A_long /*y*/, Pixel* /*in*/, Pixel* out) {
    *out = Pixel{1, 2, 3, 4};
    return PF_Err_NONE;
}

// Suite is named by the caller because it cannot be deduced from the arguments; it must be the
// type that belongs to `suiteName` and `version`, since the acquired pointer is cast to it
// unchecked.
template <typename Suite, typename Kernel>
PF_Err iterateConstant(PF_InData* in_data, const char* suiteName, A_long version,
                       PF_EffectWorld* output, Kernel kernel) {
    const void* suite = nullptr;
    // AcquireSuite reports success as 0.
    if (in_data->pica_basicP->AcquireSuite(suiteName, version, &suite) != 0 || suite == nullptr) {
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    // The null arguments are the source, the area and the refcon; a null area means the whole
    // image.
    const PF_Err err = static_cast<const Suite*>(suite)->iterate(
        in_data, 0, output->height, nullptr, nullptr, nullptr, kernel, output);
    // The result is held in `err` until here, so the suite is released after a failed iterate too.
    in_data->pica_basicP->ReleaseSuite(suiteName, version);
    return err;
}

// Pre-render answers the same enlarged frame as the effect; render fills it with a constant.
template <Depth D>
PF_Err floorMainEntry(PF_Cmd cmd, PF_InData* in_data, PF_OutData* /*out_data*/,
                      PF_ParamDef* /*params*/[], PF_LayerDef* /*output*/, void* extra) {
    // The rectangle is in the layer's coordinates, with the input's corner at the origin: (-960,
    // -540) to (2880, 1620), which is 3840 x 2160.
    if (cmd == PF_Cmd_SMART_PRE_RENDER) {
        auto* pre = static_cast<PF_PreRenderExtra*>(extra);
        pre->output->result_rect = {-kExpandX, -kExpandY, kInputWidth + kExpandX,
                                    kInputHeight + kExpandY};
        pre->output->max_result_rect = pre->output->result_rect;
        return PF_Err_NONE;
    }
    // Other commands succeed without doing anything, so the host can send them as it would to a
    // real effect.
    if (cmd != PF_Cmd_SMART_RENDER) return PF_Err_NONE;
    auto* smart = static_cast<PF_SmartRenderExtra*>(extra);
    PF_EffectWorld* output = nullptr;
    if (const PF_Err err = smart->cb->checkout_output(in_data->effect_ref, &output)) return err;
    // The depth is fixed at compile time, so each instance contains just the suite and pixel type
    // it needs, and the timed path has no depth switch.
    if constexpr (D == Depth::k8) {
        return iterateConstant<PF_Iterate8Suite1>(
            in_data, kPFIterate8Suite, kPFIterate8SuiteVersion1, output, writeConstant<PF_Pixel>);
    } else if constexpr (D == Depth::k16) {
        return iterateConstant<PF_iterate16Suite1>(in_data, kPFIterate16Suite,
                                                   kPFIterate16SuiteVersion1, output,
                                                   writeConstant<PF_Pixel16>);
    } else {
        return iterateConstant<PF_iterateFloatSuite1>(in_data, kPFIterateFloatSuite,
                                                      kPFIterateFloatSuiteVersion1, output,
                                                      writeConstant<PF_PixelFloat>);
    }
}

// Given to pqhost::Module beside the entry point; it registers nothing and reports success.
PF_Err noRegistration(PF_PluginDataPtr, PF_PluginDataCB2, SPBasicSuite*, const char*, const char*) {
    return PF_Err_NONE;
}

// Maps the run-time depth to the matching instance of floorMainEntry, since a template argument
// must be a constant.
PF_FilterProc floorEntry(Depth depth) {
    switch (depth) {
        case Depth::k8: return floorMainEntry<Depth::k8>;
        case Depth::k16: return floorMainEntry<Depth::k16>;
        case Depth::kFloat: return floorMainEntry<Depth::kFloat>;
    }
    return nullptr;
}

void hostFloor(benchmark::State& state, Depth depth, int threads) {
    // One effect per depth, indexed by the enumerator's value, so the array's size must keep up
    // with Depth. Being static, they outlive the repeated calls that Google Benchmark makes.
    static std::unique_ptr<pqhost::Effect> effects[3];
    std::unique_ptr<pqhost::Effect>& effect = effects[static_cast<int>(depth)];
    if (!effect) {
        effect =
            std::make_unique<pqhost::Effect>(pqhost::Module(floorEntry(depth), noRegistration));
    }
    // No parameters are set first, because floorMainEntry ignores them.
    SmartFrame& frame = cachedFrame(*effect, depth, mainInputImage(depth));
    for (auto _ : state) {
        if (frame.render(static_cast<unsigned>(threads)) != PF_Err_NONE) {
            state.SkipWithError("the constant kernel's frame failed");
            break;
        }
    }
}

}  // namespace

// These cases use the main frame's size, so their times compare directly with effect cases of the
// same depth and thread count.
void registerHostFloorCases() {
    for (Depth depth : kAllDepths) {
        for (int threads : {1, allThreads()}) {
            registerCase(makeCase(CaseKind::kHostFloor, depth, threads, kOutputPixels),
                         [depth, threads](benchmark::State& s) { hostFloor(s, depth, threads); });
        }
    }
}

}  // namespace pqbench
