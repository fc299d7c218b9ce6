// Every mode, depth, blend, render scale and render window: the OpenCL render on the device
// equals the CPU render bit for bit, at odd sizes, and writes no pixel outside its window.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "device_render.h"

namespace {

using pqofx::HostImage;
using pqofx::PixelDepth;

constexpr int kOptions = 16;
constexpr PixelDepth kDepths[] = {PixelDepth::kByte, PixelDepth::kShort, PixelDepth::kFloat};
constexpr double kBlends[] = {0.0, 37.5, 100.0};
constexpr int kScaleDivisors[] = {1, 2, 3};
// The source at full resolution, odd on both sides and not square.
constexpr int kWidth = 23, kHeight = 17;

// The output whole, in bands of rows (as a host splits a render), and at odd offsets.
std::vector<std::vector<OfxRectI>> windowsOf(const OfxRectI& b) {
    const int third = (b.y2 - b.y1) / 3;
    return {{b},
            {{b.x1, b.y1, b.x2, b.y1 + third},
             {b.x1, b.y1 + third, b.x2, b.y2 - third},
             {b.x1, b.y2 - third, b.x2, b.y2}},
            {{b.x1 + 3, b.y1 + 1, b.x2 - 2, b.y2 - 5}}};
}

class OpenClRender : public ::testing::TestWithParam<std::tuple<int, PixelDepth>> {
protected:
    void SetUp() override {
        std::string why;
        device_ = testDevice(why);
        if (device_ == nullptr) GTEST_SKIP() << "no OpenCL device: " << why;
    }
    const pqofx::OpenClDevice* device_ = nullptr;
};

TEST_P(OpenClRender, EqualsTheCpuRender) {
    const auto [option, depth] = GetParam();
    const pqofx::OpenClQueue queue(*device_);
    for (const double blend : kBlends) {
        const std::unique_ptr<pqofx::Instance> instance = effectInstance({option, blend});
        for (const int divisor : kScaleDivisors) {
            // The source as a host hands it at 1/divisor: the reduced pixels of the
            // full-resolution region.
            const double scale = 1.0 / divisor;
            const HostImage source = randomPicture(
                depth, {0, 0, (kWidth + divisor - 1) / divisor, (kHeight + divisor - 1) / divisor},
                static_cast<unsigned>(option * 31 + divisor));
            instance->connectSource(&source, 1.0, OfxRectD{0, 0, kWidth, kHeight});
            pqofx::DeviceImage deviceSource(queue, source);
            const pqofx::ActionArgs args{.renderScale = {scale, scale}};
            const OfxRectI bounds = renderBounds(*instance, args);
            for (const std::vector<OfxRectI>& windows : windowsOf(bounds)) {
                SCOPED_TRACE("blend " + std::to_string(blend) + ", scale 1/" +
                             std::to_string(divisor) + ", " + std::to_string(windows.size()) +
                             " window(s) from (" + std::to_string(windows[0].x1) + ", " +
                             std::to_string(windows[0].y1) + ")");
                const HostImage cpu = renderOnCpu(*instance, args, depth, bounds, windows);
                const HostImage gpu =
                    renderOnDevice(*instance, args, queue, deviceSource, depth, bounds, windows);
                ASSERT_TRUE(samePictures(gpu, cpu));
            }
        }
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, PixelDepth>>& info) {
    constexpr const char* kDepthNames[] = {"Byte", "Short", "Half", "Float"};
    return "Option" + std::to_string(std::get<0>(info.param)) +
           kDepthNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndDepth, OpenClRender,
                         ::testing::Combine(::testing::Range(0, kOptions),
                                            ::testing::ValuesIn(kDepths)),
                         caseName);

}  // namespace
