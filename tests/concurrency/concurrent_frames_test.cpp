// Many frames at once through the real module: several threads send whole frames (frame setup
// and render, or smart pre-render and smart render) for different modes, depths, paths and
// resolutions, each frame iterated on several threads, with UI commands mixed in. Every
// result must equal the same frame rendered alone on one thread, and no suite may stay
// acquired. Under the tsan preset this also shows that the module and our host do not race.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "param_index.h"
#include "pqhost/pqhost.h"
#include "tiling_mode.h"

namespace {

using pqhost::Depth;
using pqhost::Effect;
using pqhost::FrameOptions;
using pqhost::FrameResult;
using pqhost::Image;
using pqhost::Module;
using pqhost::RenderPath;

// Parameter values for one effect. kSettings fills them by position, so the order right, left,
// down, up matters.
struct Settings {
    TilingMode mode;
    double blend;
    A_long right, left, down, up;
};

// One effect instance per setting; out-of-range values are what a damaged project can hold.
const Settings kSettings[] = {
    {TILING_REPEAT, 0.0, 5, 3, 2, 7},          {TILING_CHECKER_FLIP_H, 0.5, 9, 0, 4, 4},
    {TILING_CHECKER_FLIP_45, 1.0, 6, 6, 6, 6}, {TILING_ROSETTE, 0.3, 20, 1, 0, 13},
    {TILING_RANDOM, 0.8, 11, 17, 3, 5},        {TILING_NONE, 0.0, 6, 2, 8, 1},
    {TILING_TWIST, 0.6, 0, 12, 12, 0},         {TILING_SLIDE, 1.0, 4, 4, 9, 9},
    {TILING_BRICK, 0.25, 15, 15, 2, 2},        {99, 0.5, 3, 8, 8, 3},
};

// One render job. The frames are all built before the first worker starts and only read
// afterwards, so the workers share them without a lock.
struct Frame {
    std::size_t effect;  // index into kSettings
    Depth depth;
    RenderPath path;
    A_long downsample;
    Image input;
    PF_Point layerPosition;
};

// The parts of a FrameResult that the test checks, kept so that a lone and a concurrent run of one
// frame can be compared field by field.
struct Outcome {
    PF_Err err = PF_Err_NONE;
    Image output;
    PF_Point origin{0, 0};
    PF_LRect resultRect{};
    long outstandingSuites = 0;
};

// The generator is seeded by the caller, so within one build the same arguments give the same
// picture.
Image randomImage(Depth depth, A_long width, A_long height, unsigned seed) {
    Image image(depth, width, height);
    std::mt19937 random(seed);
    for (A_long y = 0; y < height; ++y) {
        for (A_long x = 0; x < width; ++x) {
            switch (depth) {
                case Depth::k8: {
                    std::uniform_int_distribution<int> channel(0, 255);
                    // Drawn as int and then narrowed, since the standard distributions do not
                    // accept character types; the bounds make the cast lossless. Braced
                    // initialisers are evaluated left to right, so the draws reach the channels in
                    // a fixed order.
                    const auto c = [&] { return static_cast<A_u_char>(channel(random)); };
                    image.at<PF_Pixel>(x, y) = {c(), c(), c(), c()};
                    break;
                }
                case Depth::k16: {
                    std::uniform_int_distribution<int> channel(0, PF_MAX_CHAN16);
                    const auto c = [&] { return static_cast<A_u_short>(channel(random)); };
                    image.at<PF_Pixel16>(x, y) = {c(), c(), c(), c()};
                    break;
                }
                case Depth::kFloat: {
                    // Reaches a quarter beyond 0 to 1 at both ends, so out-of-range float colours
                    // are rendered too.
                    std::uniform_real_distribution<float> channel(-0.25f, 1.25f);
                    const auto c = [&] { return channel(random); };
                    image.at<PF_PixelFloat>(x, y) = {c(), c(), c(), c()};
                    break;
                }
            }
        }
    }
    return image;
}

// Gives 10 settings x 3 depths x 2 paths x 2 downsamples = 120 frames. `seed` numbers them from 1
// and also selects each one's size, position and pixels.
std::vector<Frame> allFrames() {
    const Depth depths[] = {Depth::k8, Depth::k16, Depth::kFloat};
    const RenderPath paths[] = {RenderPath::kClassic, RenderPath::kSmart};
    const PF_Point sizes[] = {{61, 37}, {48, 48}, {23, 67}, {1, 1}, {90, 5}, {2, 9}};
    std::vector<Frame> frames;
    unsigned seed = 1;
    for (std::size_t effect = 0; effect < std::size(kSettings); ++effect) {
        for (const Depth depth : depths) {
            for (const RenderPath path : paths) {
                for (const A_long downsample : {1, 3}) {
                    // Here h is the width and v the height. Seed 1 takes sizes[1], 48 x 48, at
                    // (-2, 10); seed 7 takes the same size at (-3, 20). A setting uses twelve
                    // seeds in a row, so it meets each of the six sizes twice.
                    const PF_Point size = sizes[seed % std::size(sizes)];
                    const PF_Point position{static_cast<A_long>(seed % 7) - 3,
                                            static_cast<A_long>(seed % 5) * 10};
                    frames.push_back({effect, depth, path, downsample,
                                      randomImage(depth, size.h, size.v, seed), position});
                    ++seed;
                }
            }
        }
    }
    return frames;
}

std::unique_ptr<Effect> startEffect(const std::shared_ptr<const Module>& module,
                                    const Settings& settings) {
    auto effect = std::make_unique<Effect>(module);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void; a
    // failed start is reported and the setup goes on.
    EXPECT_EQ(effect->start(), PF_Err_NONE);
    effect->setParam(PARAM_EXPAND_RIGHT, settings.right);
    effect->setParam(PARAM_EXPAND_LEFT, settings.left);
    effect->setParam(PARAM_EXPAND_DOWN, settings.down);
    effect->setParam(PARAM_EXPAND_UP, settings.up);
    effect->setParam(PARAM_TILING, settings.mode);
    effect->setParam(PARAM_BLEND_BORDERS, pqhost::toFixed(settings.blend));
    return effect;
}

// Both passes of the test go through here, so a frame's lone and concurrent runs differ only in
// `threads`.
Outcome render(Effect& effect, const Frame& frame, unsigned threads) {
    FrameOptions options;
    options.call.threads = threads;
    options.path = frame.path;
    options.downsample = frame.downsample;
    options.layer_position = frame.layerPosition;
    FrameResult result = effect.renderFrame(frame.input, options);
    Outcome outcome;
    outcome.err = result.err;
    outcome.output = std::move(result.output);
    outcome.origin = result.origin;
    outcome.resultRect = result.pre_render.result_rect;
    // `render` may be empty, in which case only the setup's suites are counted.
    outcome.outstandingSuites = result.setup.suites.outstanding() +
                                (result.render ? result.render->suites.outstanding() : 0);
    return outcome;
}

std::string describe(const Frame& frame) {
    return "mode " + std::to_string(kSettings[frame.effect].mode) + ", depth " +
           pqhost::depthName(frame.depth) +
           (frame.path == RenderPath::kSmart ? ", smart" : ", classic") + ", downsample " +
           std::to_string(frame.downsample) + ", input " + std::to_string(frame.input.width()) +
           " x " + std::to_string(frame.input.height());
}

// Renders each frame alone first to get the reference, then all of them again from many threads on
// the same effect instances, and compares only after the threads have joined. The effects get
// their parameters once, before the first render.
TEST(ConcurrentFrames, EveryFrameEqualsTheSameFrameRenderedAlone) {
    const auto module = std::make_shared<const Module>(Module::load(PARQUELL_MODULE_PATH));
    std::vector<std::unique_ptr<Effect>> effects;
    for (const Settings& settings : kSettings) effects.push_back(startEffect(module, settings));
    const std::vector<Frame> frames = allFrames();

    std::vector<Outcome> alone;
    // Indexed like `frames`, so the reference for a job is found through order[job].
    for (const Frame& frame : frames) alone.push_back(render(*effects[frame.effect], frame, 1));

    // Every frame four times, in a fixed shuffled order, taken by the workers as they free up.
    constexpr int kRepeats = 4;
    std::vector<std::size_t> order;
    for (int r = 0; r < kRepeats; ++r) {
        for (std::size_t i = 0; i < frames.size(); ++i) order.push_back(i);
    }
    // The fixed seed repeats the job order from run to run; which worker takes which job still
    // varies.
    std::shuffle(order.begin(), order.end(), std::mt19937(8));
    // Sized in advance, so workers write to separate elements and the vectors never reallocate
    // under them.
    std::vector<Outcome> together(order.size());
    std::vector<PF_Err> uiErrors(order.size(), PF_Err_NONE);
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        // The atomic increment hands each index to exactly one worker. A worker stops at the first
        // index past the 480 jobs.
        for (std::size_t job = next++; job < order.size(); job = next++) {
            const Frame& frame = frames[order[job]];
            Effect& effect = *effects[frame.effect];
            // One job in four sends a UI command first, alternating between the two kinds: jobs 0
            // and 8 update the UI, jobs 4 and 12 report a changed parameter. Other workers may be
            // rendering with the same effect meanwhile.
            if (job % 4 == 0) {
                uiErrors[job] =
                    (job % 8 == 0 ? effect.updateParamsUi() : effect.userChangedParam(PARAM_TILING))
                        .err;
            }
            together[job] = render(effect, frame, 4);
        }
    };
    std::vector<std::thread> workers;
    // Sixteen workers asking for four threads per frame, against ten effects, so some effects are
    // shared whenever all the workers are busy.
    for (int t = 0; t < 16; ++t) workers.emplace_back(worker);
    // The join makes the workers' writes visible here, so the results can be read without a lock.
    for (std::thread& t : workers) t.join();

    for (std::size_t job = 0; job < order.size(); ++job) {
        const Frame& frame = frames[order[job]];
        const Outcome& expected = alone[order[job]];
        const Outcome& actual = together[job];
        SCOPED_TRACE(describe(frame));
        // Without this check, a frame that failed with the same error in both runs would pass the
        // comparison.
        EXPECT_EQ(expected.err, PF_Err_NONE);
        EXPECT_EQ(actual.err, expected.err);
        EXPECT_TRUE(actual.output.samePixels(expected.output));
        EXPECT_EQ(actual.origin.h, expected.origin.h);
        EXPECT_EQ(actual.origin.v, expected.origin.v);
        EXPECT_EQ(actual.resultRect.left, expected.resultRect.left);
        EXPECT_EQ(actual.resultRect.top, expected.resultRect.top);
        EXPECT_EQ(actual.resultRect.right, expected.resultRect.right);
        EXPECT_EQ(actual.resultRect.bottom, expected.resultRect.bottom);
        EXPECT_EQ(actual.outstandingSuites, 0);
        EXPECT_EQ(uiErrors[job], PF_Err_NONE);
    }
    // Read once no call is in flight. Releases without an acquire are checked separately from
    // suites still held.
    for (const auto& effect : effects) {
        EXPECT_EQ(effect->ledger().outstanding(), 0);
        EXPECT_EQ(effect->ledger().unmatchedReleases(), 0);
    }
}

}  // namespace
