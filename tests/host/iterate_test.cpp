// The iterate suites: every pixel of the area exactly once, on one thread or many, the same
// result either way; a kernel error stops the iteration; bad arguments call no kernel.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "fake_effect.h"

namespace {

using pqhost::Depth;
using pqhost::Image;
using pqhost::RawCommand;

// Runs a counting kernel through the host's iterate suites and checks which pixels it visits, on
// which threads, and what error comes back. Each test points an IteratingEffect at a Visits record
// and sends render commands; the effect picks the suite by the depth in `extra`, and the suite
// hands the Visits record to the kernel as its refcon. The kernel can run on several threads at
// once, so the counters are atomic. Visits must be built on the thread that sends the command,
// because it notes that thread's id on construction to recognise calls made elsewhere.
struct Visits {
    A_long width = 0;
    // One counter per pixel, row by row: with width 37, pixel (2, 1) is counts[39]. Atomics cannot
    // be copied or moved, so neither can Visits, and it is passed by pointer.
    std::unique_ptr<std::atomic<int>[]> counts;
    // The default of -1 matches no pixel, so the kernel fails only when a test sets both
    // coordinates. Set them before the render, since the kernel reads them without
    // synchronisation.
    A_long failAtX = -1;  // the kernel fails at (failAtX, failAtY)
    A_long failAtY = -1;
    std::atomic<int> calls{0};
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> offCaller{0};  // calls made on another thread than the caller's

    Visits(A_long w, A_long h)
        : width(w), counts(new std::atomic<int>[static_cast<std::size_t>(w * h)]) {
        // Before C++20, new[] leaves atomics without a value, so each counter is set to 0 here.
        for (A_long i = 0; i < w * h; ++i) {
            counts[static_cast<std::size_t>(i)] = 0;
        }
    }
    int at(A_long x, A_long y) const { return counts[static_cast<std::size_t>(y * width + x)]; }
};

// The pixel written depends only on its coordinates and the source alpha, never on the thread or
// the order of calls, which is what lets images from different thread counts be compared. For (3,
// 2) without a source it is alpha 1, red 3, green 2, blue (21 + 6) % 100 = 27.
template <class Pixel>
PF_Err countingKernel(void* refcon, A_long x, A_long y, Pixel* in, Pixel* out) {
    auto* visits = static_cast<Visits*>(refcon);
    ++visits->calls;
    if (std::this_thread::get_id() != visits->caller) {
        ++visits->offCaller;
    }
    // This test stands after the call counter but before the pixel counter and the write, so the
    // failing pixel shows in `calls` but not in `counts`.
    if (x == visits->failAtX && y == visits->failAtY) {
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
    ++visits->counts[static_cast<std::size_t>(y * visits->width + x)];
    using Channel = decltype(Pixel::alpha);
    *out = Pixel{static_cast<Channel>(in != nullptr ? in->alpha : 1), static_cast<Channel>(x),
                 static_cast<Channel>(y), static_cast<Channel>((x * 7 + y * 3) % 100)};
    return PF_Err_NONE;
}

// Renders by iterating the depth's suite over `area` (null: whole output) with the output
// as destination and, if `withSource`, the input as source.
struct IteratingEffect {
    // Not owned: the record must outlive the effect, and the pointer lets the test read the counts
    // even if the effect is copied.
    Visits* visits;
    const PF_Rect* area = nullptr;
    bool withSource = false;
    A_long progressBase = 0;
    A_long progressFinal = -1;  // -1: the output's height

    // Acquires the suite, iterates once and releases it again whatever iterate returned, so a
    // failing kernel does not leave the suite acquired. Suite and Pixel must belong to the same
    // depth, or the kernel's type does not match the iterate call.
    template <class Suite, class Pixel>
    PF_Err run(PF_InData* in, PF_ParamDef* params[], PF_LayerDef* output, const char* name,
               A_long version) {
        const auto* suite = fake::acquire<Suite>(in, name, version);
        if (suite == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        PF_EffectWorld* src = withSource ? &params[0]->u.ld : nullptr;
        const A_long final = progressFinal < 0 ? output->height : progressFinal;
        const PF_Err err = suite->iterate(in, progressBase, final, src, area, visits,
                                          &countingKernel<Pixel>, output);
        in->pica_basicP->ReleaseSuite(name, version);
        return err;
    }

    PF_Err operator()(PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef* params[],
                      PF_LayerDef* output, void* extra) {
        // Only the render command is sent with a Depth behind `extra`, so other commands must
        // leave before the cast below.
        if (cmd != PF_Cmd_RENDER) {
            return PF_Err_NONE;
        }
        // This is the depth of the suite, not of the output image; the two can differ, which the
        // bad-argument test uses.
        const auto depth = *static_cast<const Depth*>(extra);
        switch (depth) {
            case Depth::k8:
                return run<PF_Iterate8Suite1, PF_Pixel>(in, params, output, kPFIterate8Suite,
                                                        kPFIterate8SuiteVersion1);
            case Depth::k16:
                return run<PF_iterate16Suite1, PF_Pixel16>(in, params, output, kPFIterate16Suite,
                                                           kPFIterate16SuiteVersion1);
            case Depth::kFloat:
                return run<PF_iterateFloatSuite1, PF_PixelFloat>(
                    in, params, output, kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1);
        }
        return PF_Err_NONE;
    }
};

// Sends one render command with the given thread count. `extra` points at the by-value parameter
// suiteDepth, which lives until sendCommand has returned.
pqhost::CommandResult render(pqhost::Effect& effect, Image& output, Depth suiteDepth,
                             unsigned threads, const Image* input = nullptr,
                             std::function<void(A_long, A_long)> progress = {}) {
    RawCommand raw;
    raw.options.threads = threads;
    raw.options.progress = std::move(progress);
    raw.output = &output;
    raw.input = input;
    raw.extra = &suiteDepth;
    return effect.sendCommand(PF_Cmd_RENDER, raw);
}

TEST(Iterate, VisitsEveryPixelExactlyOnceAndGivesTheSameImageOnAnyThreadCount) {
    for (const Depth depth : {Depth::k8, Depth::k16, Depth::kFloat}) {
        Image reference(depth, 37, 53);
        {
            Visits visits(37, 53);
            pqhost::Effect effect = fake::effect(IteratingEffect{&visits});
            // Reference and output start from the same sentinel, so a pixel left out by one of the
            // renders would differ in samePixels.
            reference.fillSentinel();
            const auto result = render(effect, reference, depth, 1);
            ASSERT_EQ(result.err, PF_Err_NONE);
            ASSERT_EQ(result.iterations.size(), 1u);
            EXPECT_EQ(result.iterations[0].threads, 1u);
            EXPECT_EQ(visits.offCaller.load(), 0);  // one thread: the calling thread
        }
        // 64 is more than the 53 rows, to reach the case where there are more threads than rows.
        for (const unsigned threads : {2u, 8u, 64u}) {
            Visits visits(37, 53);
            pqhost::Effect effect = fake::effect(IteratingEffect{&visits});
            Image output(depth, 37, 53);
            output.fillSentinel();
            const auto result = render(effect, output, depth, threads);
            ASSERT_EQ(result.err, PF_Err_NONE);
            // The thread count is capped at one per row: 2 and 8 stay, 64 becomes 53.
            EXPECT_EQ(result.iterations[0].threads, std::min(threads, 53u));
            for (A_long y = 0; y < 53; ++y) {
                for (A_long x = 0; x < 37; ++x) {
                    ASSERT_EQ(visits.at(x, y), 1) << x << "," << y << " threads " << threads;
                }
            }
            EXPECT_TRUE(output.samePixels(reference)) << threads;
            EXPECT_EQ(result.suites.outstanding(), 0);
        }
    }
}

TEST(Iterate, AreaLimitsTheKernelAndTheSourcePixelIsPassed) {
    Visits visits(6, 4);
    // Left, top, right, bottom, with right and bottom exclusive: columns 1 to 4 of rows 2 and 3,
    // so 8 of the 24 pixels.
    const PF_Rect area{1, 2, 5, 4};
    pqhost::Effect effect = fake::effect(IteratingEffect{&visits, &area, true});
    Image input(Depth::k8, 6, 4);
    input.fill(PF_Pixel{77, 0, 0, 0});
    Image output(Depth::k8, 6, 4);
    output.fillSentinel();
    // Taken before the render, so pixels outside the area can be compared with what they held.
    const Image untouched = output;
    ASSERT_EQ(render(effect, output, Depth::k8, 4, &input).err, PF_Err_NONE);
    for (A_long y = 0; y < 4; ++y) {
        for (A_long x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 2;
            EXPECT_EQ(visits.at(x, y), inside ? 1 : 0) << x << "," << y;
            EXPECT_EQ(output.at<PF_Pixel>(x, y).alpha,
                      inside ? 77 : untouched.at<PF_Pixel>(x, y).alpha);
        }
    }
}

TEST(Iterate, ProgressMovesFromTheBaseToTheFinalValueAsRowsAreDone) {
    // Rows wider than a chunk's pixels: every row is a chunk of its own.
    constexpr A_long kWidth = 5000;
    constexpr A_long kHeight = 40;
    for (const unsigned threads : {1u, 8u}) {
        Visits visits(kWidth, kHeight);
        // A null area means the whole output, no source is passed, and progress runs from 10 to
        // 110.
        pqhost::Effect effect = fake::effect(IteratingEffect{&visits, nullptr, false, 10, 110});
        Image output(Depth::k8, kWidth, kHeight);
        std::vector<std::pair<A_long, A_long>> reports;
        const auto heard = [&](A_long current, A_long total) {
            reports.emplace_back(current, total);
        };
        ASSERT_EQ(render(effect, output, Depth::k8, threads, nullptr, heard).err, PF_Err_NONE);
        ASSERT_EQ(reports.size(), static_cast<std::size_t>(kHeight)) << threads;
        // The division drops the remainder: the first report is 10 + 100 / 40 = 12 and the last is
        // 10 + 100 = 110. With 8 threads the reports must still arrive in this rising order,
        // whichever row finishes first.
        for (std::size_t i = 0; i < reports.size(); ++i) {
            // 100 steps over 40 rows: row i + 1 done is 10 + 100 (i + 1) / 40.
            EXPECT_EQ(reports[i].first, 10 + static_cast<A_long>(100 * (i + 1) / 40)) << threads;
            EXPECT_EQ(reports[i].second, 110);
        }
    }
}

TEST(Iterate, AKernelErrorStopsTheIterationAndIsReturned) {
    for (const unsigned threads : {1u, 8u}) {
        Visits visits(16, 400);
        visits.failAtX = 3;
        visits.failAtY = 1;
        pqhost::Effect effect = fake::effect(IteratingEffect{&visits});
        Image output(Depth::k8, 16, 400);
        const auto result = render(effect, output, Depth::k8, threads);
        EXPECT_EQ(result.err, PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_EQ(result.iterations[0].err, PF_Err_INTERNAL_STRUCT_DAMAGED);
        // With 8 threads, other rows may be under way when (3, 1) fails, so only an upper bound
        // holds; the exact count of 20 is checked for one thread.
        EXPECT_LT(visits.calls.load(), 16 * 400) << threads;
        if (threads == 1) {
            EXPECT_EQ(visits.calls.load(), 16 + 4);  // row 0, then up to (3, 1)
        }
    }
}

TEST(Iterate, BadArgumentsAndInjectedErrorsCallNoKernel) {
    struct Case {
        const char* what;
        PF_Rect area;
        Depth suiteDepth;
        PF_Err injected;
        PF_Err expected;
    };
    // The image is 6 x 4, so a right edge of 7 is one too far and a left of 4 with a right of 2 is
    // inverted. An empty area, with left equal to right, is no error: it succeeds and still calls
    // no kernel.
    const Case cases[] = {
        {"area past the right edge",
         {0, 0, 7, 4},
         Depth::k8,
         PF_Err_NONE,
         PF_Err_BAD_CALLBACK_PARAM},
        {"area above the image", {0, -1, 6, 4}, Depth::k8, PF_Err_NONE, PF_Err_BAD_CALLBACK_PARAM},
        {"inverted area", {4, 0, 2, 4}, Depth::k8, PF_Err_NONE, PF_Err_BAD_CALLBACK_PARAM},
        {"16-bit suite on an 8-bit image",
         {0, 0, 6, 4},
         Depth::k16,
         PF_Err_NONE,
         PF_Err_BAD_CALLBACK_PARAM},
        {"injected error", {0, 0, 6, 4}, Depth::k8, PF_Err_OUT_OF_MEMORY, PF_Err_OUT_OF_MEMORY},
        {"empty area", {2, 2, 2, 4}, Depth::k8, PF_Err_NONE, PF_Err_NONE},
    };
    for (const Case& c : cases) {
        Visits visits(6, 4);
        pqhost::Effect effect = fake::effect(IteratingEffect{&visits, &c.area});
        Image output(Depth::k8, 6, 4);
        // Built by hand instead of through render(), which has no way to pass a fault.
        RawCommand raw;
        raw.options.faults.iterate_error = c.injected;
        raw.output = &output;
        Depth suiteDepth = c.suiteDepth;
        raw.extra = &suiteDepth;
        EXPECT_EQ(effect.sendCommand(PF_Cmd_RENDER, raw).err, c.expected) << c.what;
        EXPECT_EQ(visits.calls.load(), 0) << c.what;
    }
}

}  // namespace
