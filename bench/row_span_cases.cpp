#include "row_span_cases.h"

#include <atomic>
#include <functional>

#include "bench_pool.h"
#include "effect_module.h"
#include "frame_geometry.h"
#include "peer_check.h"
#include "row_span_render.h"
#include "test_images.h"
#include "tile_settings.h"

namespace pqbench {
namespace {

// Every mode that the row renderer draws: None is placed untiled by the plug-ins.
constexpr TilingMode kTiledModes[] = {
    TILING_REPEAT,      TILING_CHECKER_FLIP_H,  TILING_CHECKER_FLIP_V, TILING_UNFOLD,
    TILING_CHECKER_180, TILING_CHECKER_FLIP_45, TILING_CHECKER_90_CCW, TILING_CHECKER_90_CW,
    TILING_ROSETTE,     TILING_RANDOM,          TILING_TURN_CW,        TILING_TURN_CCW,
    TILING_TWIST,       TILING_SLIDE,           TILING_BRICK};

// The settings as both plug-ins make them for the main frame: the input in the middle.
TileRenderInfo frameSettings(TilingMode mode, double blendPercent) {
    PF_EffectWorld input{};
    input.width = kInputWidth;
    input.height = kInputHeight;
    TileRenderInfo info = makeTileRenderInfo(blendPercent / 100.0, mode, input, kExpandX, kExpandY);
    info.input = nullptr;  // the row renderer reads the source view instead
    return info;
}

// The main frame's shared images, made before any thread of a case touches them.
struct FrameImages {
    const PixelBuffer& input;
    PixelBuffer& output;
};

template <typename Pixel>
bool renderRows(const TileRenderInfo& info, const FrameImages& images, int top, int bottom) {
    const PixelView<const Pixel> source{reinterpret_cast<const Pixel*>(images.input.bytes.data()),
                                        static_cast<std::ptrdiff_t>(images.input.rowBytes),
                                        images.input.width, images.input.height};
    const PixelView<Pixel> view{reinterpret_cast<Pixel*>(images.output.bytes.data()),
                                static_cast<std::ptrdiff_t>(images.output.rowBytes),
                                images.output.width, images.output.height};
    return renderRowSpans<Pixel>(info, source, view, {0, top, images.output.width, bottom});
}

bool renderRows(const TileRenderInfo& info, Depth depth, const FrameImages& images, int top,
                int bottom) {
    switch (depth) {
        case Depth::k8: return renderRows<RgbaPixel8>(info, images, top, bottom);
        case Depth::k16: return renderRows<RgbaPixel16>(info, images, top, bottom);
        case Depth::kFloat: return renderRows<RgbaPixelFloat>(info, images, top, bottom);
    }
    return false;
}

// On all threads the frame is cut into bands of whole rows, eight per thread, that each run
// takes in turn until none is left, as a host's threads share out a render.
bool renderFrame(const TileRenderInfo& info, Depth depth, const FrameImages& images, int threads) {
    if (threads == 1) return renderRows(info, depth, images, 0, kOutputHeight);
    const int bands = threads * 8;
    std::atomic<int> nextBand{0};
    std::atomic<bool> failed{false};
    const std::function<void()> task = [&] {
        for (int band = nextBand++; band < bands; band = nextBand++) {
            if (!renderRows(info, depth, images, kOutputHeight * band / bands,
                            kOutputHeight * (band + 1) / bands)) {
                failed = true;
            }
        }
    };
    benchPool().run(static_cast<unsigned>(threads), task);
    return !failed;
}

void renderRowSpanCase(benchmark::State& state, Depth depth, int threads, TilingMode mode,
                       double blend) {
    const TileRenderInfo info = frameSettings(mode, blend);
    const FrameImages images{sharedInput(depth), sharedOutput(depth)};
    if (!renderFrame(info, depth, images, threads)) {
        state.SkipWithError("the row renderer refused the frame");
        return;
    }
    const int border = matchingBorder(mode);
    if (border >= 0 && blend == 0 &&
        !matchesPeer(images.input.bytes.data(), images.input.rowBytes, images.output.bytes.data(),
                     static_cast<std::ptrdiff_t>(images.output.rowBytes), depth, border)) {
        state.SkipWithError("the frame differs from copyMakeBorder's");
        return;
    }
    for (auto _ : state) {
        renderFrame(info, depth, images, threads);
        benchmark::ClobberMemory();
    }
}

}  // namespace

void registerRowSpanCases() {
    for (Depth depth : kAllDepths) {
        for (int threads : {allThreads(), 1}) {
            for (TilingMode mode : kTiledModes) {
                for (double blend : {0.0, 100.0}) {
                    if (blend > 0 && !modeBlends(mode)) continue;
                    CaseInfo info = makeCase(CaseKind::kRowSpans, depth, threads, kOutputPixels);
                    info.mode = mode;
                    info.blendPercent = blend;
                    registerCase(info, [=](benchmark::State& s) {
                        renderRowSpanCase(s, depth, threads, mode, blend);
                    });
                }
            }
        }
    }
}

}  // namespace pqbench
