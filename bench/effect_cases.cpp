// The effect through MainEntry and our host, smart path, on the main frame.
#include "effect_cases.h"

#include <opencv2/core.hpp>

#include <cstring>
#include <set>
#include <tuple>

#include "effect_module.h"
#include "frame_geometry.h"
#include "opencv_types.h"
#include "smart_frame.h"

namespace pqbench {
namespace {

constexpr TilingMode kModes[] = {
    TILING_REPEAT,      TILING_CHECKER_FLIP_H,  TILING_CHECKER_FLIP_V, TILING_UNFOLD,
    TILING_CHECKER_180, TILING_CHECKER_FLIP_45, TILING_CHECKER_90_CCW, TILING_CHECKER_90_CW,
    TILING_ROSETTE,     TILING_RANDOM,          TILING_NONE,           TILING_TURN_CW,
    TILING_TURN_CCW,    TILING_TWIST,           TILING_SLIDE,          TILING_BRICK};

// The peer comparison is only fair if both make the same picture: the effect's frame must
// equal copyMakeBorder's with the matching border, byte for byte.
bool matchesPeer(const pqhost::Image& input, const pqhost::Image& output, Depth depth, int border) {
    const cv::Mat source(input.height(), input.width(), openCvType(depth),
                         const_cast<PF_PixelPtr>(input.world()->data),
                         static_cast<std::size_t>(input.rowbytes()));
    cv::Mat expected;
    cv::copyMakeBorder(source, expected, kExpandY, kExpandY, kExpandX, kExpandX, border);
    const auto* data = reinterpret_cast<const unsigned char*>(output.world()->data);
    const std::size_t rowBytes = static_cast<std::size_t>(expected.cols) * expected.elemSize();
    for (int y = 0; y < expected.rows; ++y) {
        if (std::memcmp(expected.ptr(y), data + static_cast<std::ptrdiff_t>(y) * output.rowbytes(),
                        rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

void renderEffect(benchmark::State& state, pqhost::Effect& effect, Depth depth, int threads,
                  TilingMode mode, double blend) {
    setEffectParams(effect, kExpandX, kExpandY, mode, blend);
    const pqhost::Image& input = mainInputImage(depth);
    SmartFrame& frame = cachedFrame(effect, depth, input);
    const auto unsignedThreads = static_cast<unsigned>(threads);

    static std::set<std::tuple<const pqhost::Effect*, Depth, int, TilingMode>> checked;
    const int border = matchingBorder(mode);
    if (border >= 0 && blend == 0 && checked.insert({&effect, depth, threads, mode}).second) {
        if (frame.render(unsignedThreads) != PF_Err_NONE ||
            !matchesPeer(input, frame.output(), depth, border)) {
            state.SkipWithError("the frame differs from copyMakeBorder's");
            return;
        }
    }
    for (auto _ : state) {
        if (frame.render(unsignedThreads) != PF_Err_NONE) {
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
