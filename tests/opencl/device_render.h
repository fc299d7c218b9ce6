// What the OpenCL tests share: the real bundle loaded once per program by a host that renders on
// OpenCL, the device (PoCL here), and a frame rendered on the CPU and on the device from one
// source, so that a test compares the two bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pqofx/pqofx.h"

struct DeviceTestSettings {
    int tilingOption = 0;  // the index of the OpenFX choice
    double blendPercent = 0.0;
    int right = 5, left = 3, down = 4, up = 7;
};

// The bundle, loaded once per program by a host that says it renders on OpenCL buffers, and
// unloaded when the tests end. Not thread-safe on its first call.
pqofx::Plugin& openClPlugin();

// The device, found once per program before the tests; null where there is none, with the
// reason.
const pqofx::OpenClDevice* testDevice(std::string& why);

// An instance of the effect with the settings applied as a user changes them.
std::unique_ptr<pqofx::Instance> effectInstance(const DeviceTestSettings& settings);

// A picture whose channels are drawn from the seed over every value of the depth (float from
// -0.25 to 1.25, with -0.0, subnormals and over-bright values among them).
pqofx::HostImage randomPicture(pqofx::PixelDepth depth, const OfxRectI& bounds, unsigned seed);

// The pixels that an output at the scale covers.
OfxRectI renderBounds(pqofx::Instance& instance, const pqofx::ActionArgs& args);

// An output of these bounds, filled with the sentinel, rendered on the CPU one window after
// another, each window one render action.
pqofx::HostImage renderOnCpu(pqofx::Instance& instance, pqofx::ActionArgs args,
                             pqofx::PixelDepth depth, const OfxRectI& bounds,
                             const std::vector<OfxRectI>& windows);
// The same on the queue, with `source` the source's device copy; the whole output is read
// back, so that a pixel written outside the windows shows. `status` is each render's answer.
pqofx::HostImage renderOnDevice(pqofx::Instance& instance, pqofx::ActionArgs args,
                                const pqofx::OpenClQueue& queue, pqofx::DeviceImage& source,
                                pqofx::PixelDepth depth, const OfxRectI& bounds,
                                const std::vector<OfxRectI>& windows,
                                OfxStatus expected = kOfxStatOK);

// The messages that the plug-in sent about the instance, one a line.
std::string messagesOf(pqofx::Instance& instance);

// Equal bit for bit, or the first pixel that differs.
::testing::AssertionResult samePictures(const pqofx::HostImage& actual,
                                        const pqofx::HostImage& expected);
