/*
 * Times the shared effect on all threads at growing frame sizes, for one unblended and one blended
 * mode. Registration computes each output size for the case's description, and renderGrowth
 * repeats the same arithmetic when the case runs, so the two must change together.
 */
#include "growth_cases.h"

#include <map>
#include <memory>
#include <tuple>

#include "effect_module.h"
#include "smart_frame.h"

namespace pqbench {
namespace {

// Inputs of 16:9 frames, doubling in both directions: outputs of 1.0, 4.1, 16.3 and 65.0 MP.
constexpr int kInputWidths[] = {672, 1344, 2688, 5376};

// The frame is built from `input` once that sits in its map node, whose address later insertions
// leave unchanged.
struct GrowthFrame {
    pqhost::Image input;
    std::unique_ptr<SmartFrame> frame;
};

void renderGrowth(benchmark::State& state, Depth depth, int inputWidth, TilingMode mode,
                  double blend) {
    // For a width of 672 the height is 378, and expanding by 336 and 189 on each side gives 1344 x
    // 756.
    const int inputHeight = inputWidth * 9 / 16;
    pqhost::Effect& effect = sharedEffect();
    setEffectParams(effect, inputWidth / 2, inputHeight / 2, mode, blend);

    static std::map<std::tuple<Depth, int>, GrowthFrame> frames;
    GrowthFrame& growth = frames[{depth, inputWidth}];
    if (!growth.frame) {
        growth.input = randomInputImage(depth, inputWidth, inputHeight, 4242u);
        growth.frame = std::make_unique<SmartFrame>(effect, depth, growth.input);
    }
    for (auto _ : state) {
        if (growth.frame->render(static_cast<unsigned>(allThreads())) != PF_Err_NONE) {
            state.SkipWithError("the effect's frame failed");
            break;
        }
    }
}

}  // namespace

void registerGrowthCases() {
    const Depth depth = Depth::k8;
    const std::tuple<TilingMode, double> series[] = {{TILING_REPEAT, 0.0}, {TILING_ROSETTE, 100.0}};
    for (const auto& [mode, blend] : series) {
        for (int width : kInputWidths) {
            const std::int64_t outputPixels = std::int64_t{2 * width} * (2 * (width * 9 / 16));
            CaseInfo info = makeCase(CaseKind::kGrowth, depth, allThreads(), outputPixels);
            info.mode = mode;
            info.blendPercent = blend;
            // C++17 lambdas cannot capture structured bindings, so `mode` and `blend` are copied
            // into `m` and `b`.
            registerCase(info, [=, m = mode, b = blend](benchmark::State& s) {
                renderGrowth(s, depth, width, m, b);
            });
        }
    }
}

}  // namespace pqbench
