// Several frames at once, of one Effect and of several, each iterating on many threads:
// every result equals the one-thread render.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fake_effect.h"

namespace {

using pqhost::Depth;
using pqhost::Image;

// The kernel's refcon. It borrows the input layer through a pointer and lives on the stack of the
// render command, so it is valid only while that command's iterate call runs.
struct Shift {
    const PF_EffectWorld* input;
    A_long offsetX;
};

// Wraps coordinates so that an output wider than the input repeats it: with a 61-wide input and
// offset 23, column 50 reads source column (50 + 23) % 61 = 12. The offset must not be negative,
// since % would then give a negative column. Threads share the input read-only and write only
// their own out pixel, so no lock is needed.
PF_Err shiftKernel(void* refcon, A_long x, A_long y, PF_PixelFloat*, PF_PixelFloat* out) {
    const auto* shift = static_cast<const Shift*>(refcon);
    const A_long sx = (x + shift->offsetX) % shift->input->width;
    *out = *fake::pixelAt<PF_PixelFloat>(shift->input, sx, y % shift->input->height);
    // Alpha depends on the output column, so two columns that repeat the same source pixel still
    // differ and a swapped result shows up.
    out->alpha = static_cast<float>(x) * 0.5f;
    return PF_Err_NONE;
}

// Classic frames: the output is the input widened by "Amount" (parameter 1), tiled.
PF_Err tilingEffect(PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
                    PF_LayerDef* output, void*) {
    if (cmd == PF_Cmd_PARAMS_SETUP) {
        PF_ParamDef amount{};
        amount.param_type = PF_Param_SLIDER;
        return in->inter.add_param(in->effect_ref, -1, &amount);
    }
    // Both frame setup and render need the amount, so it is checked out before the branch. The
    // local record keeps the value after the checkin.
    PF_ParamDef amount{};
    in->inter.checkout_param(in->effect_ref, 1, in->current_time, in->time_step, in->time_scale,
                             &amount);
    in->inter.checkin_param(in->effect_ref, &amount);
    if (cmd == PF_Cmd_FRAME_SETUP) {
        out->width = params[0]->u.ld.width + amount.u.sd.value;
        out->height = params[0]->u.ld.height;
    } else if (cmd == PF_Cmd_RENDER) {
        const auto* suite = fake::acquire<PF_iterateFloatSuite1>(in, kPFIterateFloatSuite,
                                                                 kPFIterateFloatSuiteVersion1);
        Shift shift{&params[0]->u.ld, amount.u.sd.value};
        // No source world is passed, because the kernel reads its source through the refcon.
        const PF_Err err =
            suite->iterate(in, 0, output->height, nullptr, nullptr, &shift, &shiftKernel, output);
        // The release comes before the return of err, so a failed iteration leaves the ledger
        // balanced too.
        in->pica_basicP->ReleaseSuite(kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1);
        return err;
    }
    return PF_Err_NONE;
}

// Red differs in each column and green in each row, so a misplaced pixel changes the comparison.
Image gradient() {
    Image image(Depth::kFloat, 61, 47);
    for (A_long y = 0; y < 47; ++y) {
        for (A_long x = 0; x < 61; ++x) {
            image.at<PF_PixelFloat>(x, y) = PF_PixelFloat{1.0f, static_cast<float>(x) / 61.0f,
                                                          static_cast<float>(y) / 47.0f, 0.5f};
        }
    }
    return image;
}

pqhost::FrameOptions classic(unsigned threads) {
    pqhost::FrameOptions options;
    options.path = pqhost::RenderPath::kClassic;
    options.call.threads = threads;
    return options;
}

TEST(Concurrency, ParallelFramesOfOneAndOfSeveralEffectsMatchTheOneThreadRender) {
    const Image input = gradient();
    pqhost::Effect reference = fake::effect(&tilingEffect);
    ASSERT_EQ(reference.paramsSetup().err, PF_Err_NONE);
    reference.setParam(1, 23);
    const pqhost::FrameResult expected = reference.renderFrame(input, classic(1));
    ASSERT_EQ(expected.err, PF_Err_NONE);
    ASSERT_EQ(expected.output.width(), 84);

    // Both effects are built before a thread starts, because fake::effect replaces the one handler
    // of the process without a lock.
    pqhost::Effect shared = fake::effect(&tilingEffect);
    pqhost::Effect other = fake::effect(&tilingEffect);
    for (pqhost::Effect* effect : {&shared, &other}) {
        ASSERT_EQ(effect->paramsSetup().err, PF_Err_NONE);
        effect->setParam(1, 23);
    }
    constexpr int kThreads = 6;
    constexpr int kFramesEach = 4;
    // The outer vector has its full size up front and each thread appends only to its own element,
    // so the threads need no lock.
    std::vector<std::vector<pqhost::FrameResult>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Threads 2 and 5 use other; threads 0, 1, 3 and 4 use shared.
            pqhost::Effect& effect = t % 3 == 2 ? other : shared;
            for (int f = 0; f < kFramesEach; ++f) {
                results[static_cast<std::size_t>(t)].push_back(
                    effect.renderFrame(input, classic(static_cast<unsigned>(1 + t))));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const auto& frames : results) {
        for (const pqhost::FrameResult& frame : frames) {
            ASSERT_EQ(frame.err, PF_Err_NONE);
            EXPECT_TRUE(frame.output.samePixels(expected.output));
            EXPECT_EQ(frame.render->suites.outstanding(), 0);
        }
    }
    EXPECT_EQ(shared.ledger().outstanding(), 0);
    // Only render acquires the suite, once a frame: 4 threads with 4 frames each make 16.
    EXPECT_EQ(shared.ledger().acquired(kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1),
              4 * kFramesEach);
}

}  // namespace
