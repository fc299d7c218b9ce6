// What the OpenCL render does where the device cannot do it: a device without double
// precision renders what does not blend and refuses what does; a build that fails, a device
// out of memory and a queue lost answer the standard's statuses, each with a message, so that
// a host renders on the CPU instead. This program's OpenCL library is the stand-in of
// fault_opencl.h, which sets the faults.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device_render.h"
#include "fault_opencl.h"
#include "ofx_gpu_render.h"
#include "ofx_message.h"

namespace {

using pqofx::HostImage;
using pqofx::PixelDepth;

class OpenClFaults : public ::testing::Test {
protected:
    void SetUp() override {
        if (!faultOpenClHasRealLibrary()) GTEST_SKIP() << "no OpenCL library to stand in for";
        std::string why;
        if (testDevice(why) == nullptr) GTEST_SKIP() << "no OpenCL device: " << why;
    }
    void TearDown() override { setOpenClFault(OpenClFault::kNone); }

    // A render on a context of its own, so that the plug-in builds its program afresh there,
    // under the fault; `expected` is the render's status, and the plug-in's message is
    // returned.
    std::string renderOnNewContext(OpenClFault fault, double blendPercent, OfxStatus expected,
                                   bool equalsCpu = false) {
        setOpenClFault(fault);
        std::string why;
        const std::unique_ptr<pqofx::OpenClDevice> device = pqofx::OpenClDevice::find(why);
        EXPECT_NE(device, nullptr) << why;
        if (device == nullptr) return {};
        const std::unique_ptr<pqofx::Instance> instance = effectInstance({7, blendPercent});
        const HostImage source = randomPicture(PixelDepth::kFloat, {0, 0, 19, 13}, 5);
        instance->connectSource(&source);
        const OfxRectI bounds = renderBounds(*instance, {});
        {
            const pqofx::OpenClQueue queue(*device);
            pqofx::DeviceImage deviceSource(queue, source);
            const HostImage gpu = renderOnDevice(*instance, {}, queue, deviceSource,
                                                 PixelDepth::kFloat, bounds, {bounds}, expected);
            // A render that fails on the device falls back on the CPU, as a host's does.
            const HostImage cpu = renderOnCpu(*instance, {}, PixelDepth::kFloat, bounds, {bounds});
            if (equalsCpu) {
                EXPECT_TRUE(samePictures(gpu, cpu));
            }
        }
        return messagesOf(*instance);
    }
};

TEST_F(OpenClFaults, ADeviceWithoutDoublePrecisionRendersWhatDoesNotBlend) {
    EXPECT_EQ(renderOnNewContext(OpenClFault::kNoDoublePrecision, 0.0, kOfxStatOK, true), "");
    const std::string refused =
        renderOnNewContext(OpenClFault::kNoDoublePrecision, 37.5, kOfxStatGPURenderFailed);
    EXPECT_NE(refused.find("no double precision"), std::string::npos) << refused;
}

TEST_F(OpenClFaults, AFailedBuildIsToldAtEveryRender) {
    setOpenClFault(OpenClFault::kBuildFails);
    std::string why;
    const std::unique_ptr<pqofx::OpenClDevice> device = pqofx::OpenClDevice::find(why);
    ASSERT_NE(device, nullptr) << why;
    const std::unique_ptr<pqofx::Instance> instance = effectInstance({0, 0.0});
    const HostImage source = randomPicture(PixelDepth::kByte, {0, 0, 9, 7}, 3);
    instance->connectSource(&source);
    const OfxRectI bounds = renderBounds(*instance, {});
    const pqofx::OpenClQueue queue(*device);
    pqofx::DeviceImage deviceSource(queue, source);
    renderOnDevice(*instance, {}, queue, deviceSource, PixelDepth::kByte, bounds, {bounds},
                   kOfxStatGPURenderFailed);
    // The second render finds the failure kept: it does not build again, where it would now
    // succeed.
    setOpenClFault(OpenClFault::kNone);
    renderOnDevice(*instance, {}, queue, deviceSource, PixelDepth::kByte, bounds, {bounds},
                   kOfxStatGPURenderFailed);
    const std::vector<pqofx::Message> told = instance->effect().messages();
    ASSERT_EQ(told.size(), 2u);
    for (const pqofx::Message& message : told) {
        EXPECT_EQ(message.type, kOfxMessageError);
        EXPECT_NE(message.text.find("did not build"), std::string::npos) << message.text;
    }
}

TEST_F(OpenClFaults, ADeviceOutOfMemoryAndALostQueueAnswerTheirStatuses) {
    const std::string memory =
        renderOnNewContext(OpenClFault::kOutOfMemory, 37.5, kOfxStatGPUOutOfMemory);
    EXPECT_NE(memory.find("out of memory"), std::string::npos) << memory;
    const std::string lost =
        renderOnNewContext(OpenClFault::kLostQueue, 37.5, kOfxStatGPURenderFailed);
    EXPECT_NE(lost.find("no longer valid"), std::string::npos) << lost;
}

}  // namespace
