// Two instances, each rendered in bands by several threads at once on the device, on one
// command queue and on two: every band lands where it belongs, each frame equal to the CPU's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device_render.h"

namespace {

using pqofx::HostImage;
using pqofx::PixelDepth;

struct Frame {
    DeviceTestSettings settings;
    PixelDepth depth;
};

// Each entry gives the tiling option and the blend; the shifts keep their defaults. One frame
// blends partway in float, the other fully in bytes.
constexpr Frame kFrames[] = {{{9, 37.5}, PixelDepth::kFloat}, {{15, 100.0}, PixelDepth::kByte}};
constexpr int kThreadsPerFrame = 4;

TEST(OpenClConcurrency, TwoInstancesAndSeveralThreadsOnOneQueueAndOnTwo) {
    std::string why;
    const pqofx::OpenClDevice* device = testDevice(why);
    if (device == nullptr) GTEST_SKIP() << "no OpenCL device: " << why;
    openClPlugin();  // loaded before the threads start
    for (const int queueCount : {1, 2}) {
        SCOPED_TRACE(std::to_string(queueCount) + " queue(s)");
        const pqofx::OpenClQueue first(*device);
        const pqofx::OpenClQueue second(*device);
        // With one queue both entries point to the first. Threads choose queue and frame alike by
        // t % 2, so with two queues frame 1 runs on the second, using images made through the
        // first.
        const pqofx::OpenClQueue* queues[2] = {&first, queueCount == 2 ? &second : &first};

        struct Render {
            std::unique_ptr<pqofx::Instance> instance;
            std::unique_ptr<HostImage> source;
            std::unique_ptr<pqofx::DeviceImage> deviceSource;
            OfxRectI bounds;
            std::unique_ptr<HostImage> output;
            std::unique_ptr<pqofx::DeviceImage> deviceOutput;
        };
        // Sized once and not grown later, since the threads hold references to its elements.
        std::vector<Render> renders(std::size(kFrames));
        for (std::size_t f = 0; f < std::size(kFrames); ++f) {
            Render& r = renders[f];
            r.instance = effectInstance(kFrames[f].settings);
            r.source = std::make_unique<HostImage>(
                randomPicture(kFrames[f].depth, {0, 0, 31, 26}, static_cast<unsigned>(f + 7)));
            r.instance->connectSource(r.source.get());
            r.deviceSource = std::make_unique<pqofx::DeviceImage>(first, *r.source);
            r.bounds = renderBounds(*r.instance, {});
            r.output =
                std::make_unique<HostImage>(kFrames[f].depth, pqofx::Components::kRGBA, r.bounds);
            // Filled before the device image is made from it, so that a pixel no band writes shows
            // against the CPU's frame.
            r.output->fillSentinel();
            r.deviceOutput = std::make_unique<pqofx::DeviceImage>(first, *r.output);
        }

        std::vector<std::thread> threads;
        // One slot for each of the 8 threads, so they write without a lock; each starts as failed,
        // so only a stored success passes.
        std::vector<OfxStatus> statuses(std::size(kFrames) * kThreadsPerFrame, kOfxStatFailed);
        for (std::size_t t = 0; t < statuses.size(); ++t) {
            // t is copied because the loop goes on changing it; what is captured by reference
            // outlives the join below.
            threads.emplace_back([&, t] {
                Render& r = renders[t % std::size(kFrames)];
                const int band = static_cast<int>(t / std::size(kFrames));
                const int height = r.bounds.y2 - r.bounds.y1;
                // Multiplying before dividing makes each band end where the next begins: a height
                // of 26 gives edges at 0, 6, 13, 19 and 26. Thread 5 takes frame 1, band 2, from
                // 13 up to 19.
                const OfxRectI window{r.bounds.x1, r.bounds.y1 + height * band / kThreadsPerFrame,
                                      r.bounds.x2,
                                      r.bounds.y1 + height * (band + 1) / kThreadsPerFrame};
                const pqofx::OpenClQueue& queue = *queues[t % 2];
                const pqofx::OpenClRender openCl{&queue, r.deviceSource.get(),
                                                 r.deviceOutput.get()};
                statuses[t] = r.instance->render({.openCl = &openCl}, window, *r.output);
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (const OfxStatus status : statuses) EXPECT_EQ(status, kOfxStatOK);
        for (std::size_t f = 0; f < std::size(kFrames); ++f) {
            // Rendered as one window once the threads have joined, so a gap or a misplaced band in
            // the device's frame shows as a difference.
            const HostImage cpu = renderOnCpu(*renders[f].instance, {}, kFrames[f].depth,
                                              renders[f].bounds, {renders[f].bounds});
            EXPECT_TRUE(samePictures(*renders[f].output, cpu)) << "frame " << f;
        }
    }
}

}  // namespace
