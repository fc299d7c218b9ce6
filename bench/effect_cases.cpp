// The effect through MainEntry and our host, smart path, on the main frame.
#include "effect_cases.h"

#include <set>
#include <tuple>

#include "effect_module.h"
#include "frame_geometry.h"
#include "peer_check.h"
#include "smart_frame.h"

namespace pqbench {
namespace {

// TILING_SEPARATOR has a name in modeName but is not listed here, so no effect case is registered
// for it.
constexpr TilingMode kModes[] = {
    TILING_REPEAT,      TILING_CHECKER_FLIP_H,  TILING_CHECKER_FLIP_V, TILING_UNFOLD,
    TILING_CHECKER_180, TILING_CHECKER_FLIP_45, TILING_CHECKER_90_CCW, TILING_CHECKER_90_CW,
    TILING_ROSETTE,     TILING_RANDOM,          TILING_NONE,           TILING_TURN_CW,
    TILING_TURN_CCW,    TILING_TWIST,           TILING_SLIDE,          TILING_BRICK};

// The parameters are set on every call because the effect is shared and still holds the settings
// of whichever case ran before.
void renderEffect(benchmark::State& state, pqhost::Effect& effect, Depth depth, int threads,
                  TilingMode mode, double blend) {
    setEffectParams(effect, kExpandX, kExpandY, mode, blend);
    const pqhost::Image& input = mainInputImage(depth);
    SmartFrame& frame = cachedFrame(effect, depth, input);
    const auto unsignedThreads = static_cast<unsigned>(threads);

    // Google Benchmark may call this body many times for one case, so the set limits the
    // comparison to the first call. The effect's address is part of the key, which gives the
    // baseline module a check of its own.
    static std::set<std::tuple<const pqhost::Effect*, Depth, int, TilingMode>> checked;
    const int border = matchingBorder(mode);
    // The insert stands last so that only cases with an OpenCV counterpart enter the set; blended
    // seams have none.
    if (border >= 0 && blend == 0 && checked.insert({&effect, depth, threads, mode}).second) {
        // This render comes before the state loop, so its time is not measured.
        const bool rendered = frame.render(unsignedThreads) == PF_Err_NONE;
        const pqhost::Image& output = frame.output();
        if (!rendered ||
            !matchesPeer(input.world()->data, static_cast<std::size_t>(input.rowbytes()),
                         output.world()->data, output.rowbytes(), depth, border)) {
            state.SkipWithError("the frame differs from copyMakeBorder's");
            return;
        }
    }
    for (auto _ : state) {
        if (frame.render(unsignedThreads) != PF_Err_NONE) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the effect's frame failed");
            break;
        }
    }
}

void registerEffectCase(Depth depth, int threads, TilingMode mode, double blend,
                        const std::optional<std::string>& baselineModule) {
    CaseInfo info = makeCase(CaseKind::kEffect, depth, threads, kOutputPixels);
    info.mode = mode;
    info.blendPercent = blend;
    // The body runs long after this function has returned, so it captures by value. sharedEffect
    // is called inside it, which puts off loading the module until a case runs.
    registerCase(info, [=](benchmark::State& s) {
        renderEffect(s, sharedEffect(), depth, threads, mode, blend);
    });
    if (!baselineModule) return;
    info.baseline = true;
    registerCase(info, [=, path = *baselineModule](benchmark::State& s) {
        renderEffect(s, baselineEffect(path), depth, threads, mode, blend);
    });
}

}  // namespace

// If 13 of the 16 modes blend, each depth and thread count gets 16 + 2 * 13 = 42 cases, or 252
// over three depths and two thread counts; a baseline doubles that.
void registerEffectCases(const std::optional<std::string>& baselineModule) {
    for (Depth depth : kAllDepths) {
        for (int threads : {allThreads(), 1}) {
            for (TilingMode mode : kModes) {
                registerEffectCase(depth, threads, mode, 0, baselineModule);
            }
            for (double blend : {50.0, 100.0}) {
                for (TilingMode mode : kModes) {
                    if (modeBlends(mode)) {
                        registerEffectCase(depth, threads, mode, blend, baselineModule);
                    }
                }
            }
        }
    }
}

}  // namespace pqbench
