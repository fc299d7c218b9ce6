// The anchors: memset of the output (the memory limit) and OpenCV's copyMakeBorder (the tool a
// pipeline engineer would reach for), at every depth.
#include <opencv2/core.hpp>

#include <atomic>
#include <cstring>

#include "anchor_cases.h"
#include "bench_pool.h"
#include "frame_geometry.h"
#include "opencv_types.h"
#include "test_images.h"

namespace pqbench {
namespace {

cv::Mat wrap(PixelBuffer& buffer, Depth depth) {
    return cv::Mat(buffer.height, buffer.width, openCvType(depth), buffer.bytes.data(),
                   buffer.rowBytes);
}

void memsetOneThread(benchmark::State& state, Depth depth) {
    PixelBuffer& output = sharedOutput(depth);
    for (auto _ : state) {
        std::memset(output.bytes.data(), 0, output.bytes.size());
        benchmark::ClobberMemory();
    }
}

// Each thread clears a band of whole rows, as an iterate over rows would.
void memsetAllThreads(benchmark::State& state, Depth depth) {
    PixelBuffer& output = sharedOutput(depth);
    const int bands = allThreads() * 8;
    const auto clearBand = [&](int band) {
        const std::size_t firstRow = static_cast<std::size_t>(output.height) *
                                     static_cast<std::size_t>(band) /
                                     static_cast<std::size_t>(bands);
        const std::size_t endRow = static_cast<std::size_t>(output.height) *
                                   static_cast<std::size_t>(band + 1) /
                                   static_cast<std::size_t>(bands);
        std::memset(output.bytes.data() + firstRow * output.rowBytes, 0,
                    (endRow - firstRow) * output.rowBytes);
    };
    // Each run takes the next band until none is left, as iterate's rows are shared out.
    std::atomic<int> nextBand{0};
    const std::function<void()> task = [&] {
        for (int band = nextBand++; band < bands; band = nextBand++) clearBand(band);
    };
    for (auto _ : state) {
        nextBand = 0;
        benchPool().run(static_cast<unsigned>(allThreads()), task);
        benchmark::ClobberMemory();
    }
}

void copyMakeBorder(benchmark::State& state, Depth depth, int border) {
    const cv::Mat input = wrap(sharedInput(depth), depth);
    cv::Mat output = wrap(sharedOutput(depth), depth);
    const uchar* const outputData = output.data;
    for (auto _ : state) {
        cv::copyMakeBorder(input, output, kExpandY, kExpandY, kExpandX, kExpandX, border);
        benchmark::ClobberMemory();
    }
    // The output must have been written in place, or the case measured an allocation too.
    if (output.data != outputData) state.SkipWithError("copyMakeBorder reallocated its output");
}

}  // namespace

void registerAnchorCases() {
    cv::setNumThreads(1);
    for (Depth depth : kAllDepths) {
        registerCase(makeCase(CaseKind::kMemset, depth, 1, kOutputPixels),
                     [depth](benchmark::State& s) { memsetOneThread(s, depth); });
        registerCase(makeCase(CaseKind::kMemset, depth, allThreads(), kOutputPixels),
                     [depth](benchmark::State& s) { memsetAllThreads(s, depth); });
        for (int border : {cv::BORDER_WRAP, cv::BORDER_REFLECT, cv::BORDER_REPLICATE}) {
            CaseInfo info = makeCase(CaseKind::kBorder, depth, 1, kOutputPixels);
            info.border = border;
            registerCase(
                info, [depth, border](benchmark::State& s) { copyMakeBorder(s, depth, border); });
        }
    }
}

}  // namespace pqbench
