#include <gtest/gtest.h>

#include "ofx_gpu_render.h"
#include "opencl_library.h"
#include "opencl_render.h"

namespace {

// A process without the OpenCL library: the loader says so, and a render that a host puts on
// OpenCL there answers the status after which the host renders on the CPU, saying why.
TEST(OpenClRender, WithoutTheLibraryTheRenderIsLeftToTheCpu) {
    EXPECT_FALSE(opencl::loadLibrary("libparquell-no-such-opencl.so.1").has_value());
    const RenderPlan plan{RenderKind::Cleared, {}, {0, 0, 4, 4}, 0, 0};
    unsigned char pixels[4 * 4 * 4] = {};
    const ImagePixels image{pixels, {0, 0, 4, 4}, 16, SampleDepth::Byte};
    const DeviceRenderOutcome outcome = renderOnDevice(nullptr, nullptr, plan, image, image);
    EXPECT_EQ(outcome.status, kOfxStatGPURenderFailed);
    EXPECT_NE(outcome.message.find("OpenCL library could not be loaded"), std::string::npos)
        << outcome.message;
}

}  // namespace
