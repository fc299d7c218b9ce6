/*
 * Gives the OpenCL tests what they share: one device and one plug-in for the whole run, effect
 * instances with chosen settings, repeatable random pictures, and the same render done on the CPU
 * or on the device. A test makes an instance and a source, gets the output bounds from
 * renderBounds, renders with renderOnCpu and renderOnDevice over the same windows, and compares
 * the results with samePictures. The device is looked for before the first test and the plug-in is
 * loaded at its first use; both are held by the global environment and released by it after the
 * last test.
 */
#include "device_render.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>

using pqofx::HostImage;
using pqofx::PixelDepth;

namespace {

// The plug-in is unloaded, and the device let go of, when the tests end and before the
// process exits: an OpenCL implementation may have torn itself down by the time static
// objects go.
class OpenClEnvironment : public ::testing::Environment {
public:
    // A null device is not a failure here: testDevice passes it on together with the text in
    // `why`, and the caller decides what to do without one.
    void SetUp() override { device = pqofx::OpenClDevice::find(why); }
    void TearDown() override {
        // The plug-in goes first, so that the device still exists while the plug-in unloads.
        plugin.reset();
        device.reset();
    }
    std::string why;
    std::unique_ptr<pqofx::OpenClDevice> device;
    std::unique_ptr<pqofx::Plugin> plugin;
};

// Registered during static initialization, hence before the tests run. GoogleTest owns the
// environment and deletes it, so this pointer must not be deleted; the cast gives back the derived
// type for access to the members.
OpenClEnvironment* const gEnvironment =
    dynamic_cast<OpenClEnvironment*>(::testing::AddGlobalTestEnvironment(new OpenClEnvironment));

}  // namespace

// Loads the plug-in on the first call and returns the same one afterwards, so tests share its
// state. The reference holds until TearDown resets the pointer.
pqofx::Plugin& openClPlugin() {
    if (gEnvironment->plugin == nullptr) {
        gEnvironment->plugin = std::make_unique<pqofx::Plugin>(
            OFX_PLUGIN_PATH, pqofx::HostOptions{.openClRender = true});
    }
    return *gEnvironment->plugin;
}

// Meaningful only once SetUp has run, so from inside a test and not from static initializers. The
// environment keeps ownership of the device.
const pqofx::OpenClDevice* testDevice(std::string& why) {
    why = gEnvironment->why;
    return gEnvironment->device.get();
}

std::unique_ptr<pqofx::Instance> effectInstance(const DeviceTestSettings& settings) {
    OfxStatus status = kOfxStatFailed;
    std::unique_ptr<pqofx::Instance> instance =
        openClPlugin().createInstance(kOfxImageEffectContextFilter, status);
    // Throws because the function has to return a usable instance: a mere EXPECT would go on to
    // the null pointer below.
    if (instance == nullptr) {
        throw std::runtime_error("no instance: status " + std::to_string(status));
    }
    instance->changeParam("expandRight", settings.right);
    instance->changeParam("expandLeft", settings.left);
    instance->changeParam("expandDown", settings.down);
    instance->changeParam("expandUp", settings.up);
    instance->changeParam("tiling", settings.tilingOption);
    instance->changeParam("blendBorders", settings.blendPercent);
    return instance;
}

// The same depth, bounds and seed give the same picture on every platform, since the output of
// std::mt19937 is fixed by the C++ standard and is used without a distribution, whose results may
// vary. One number is drawn for each component, in the order of rows, pixels and components, so
// changing the order of the loops changes every picture.
HostImage randomPicture(PixelDepth depth, const OfxRectI& bounds, unsigned seed) {
    HostImage image(depth, pqofx::Components::kRGBA, bounds);
    // Comes before the pixels are written: the loops then replace every pixel within the bounds.
    image.fillSentinel();
    std::mt19937 random(seed);
    // Values a float blend must carry exactly: signed zeros, subnormals, over-bright and
    // negative colours.
    constexpr std::uint32_t kSpecialFloats[] = {0x80000000u, 0x00000001u, 0x80654321u,
                                                0x007FFFFFu, 0x40490FDBu, 0xC0000000u};
    for (int y = bounds.y1; y < bounds.y2; ++y) {
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            for (int c = 0; c < 4; ++c) {
                switch (depth) {
                    case PixelDepth::kByte:
                        image.pixel<std::uint8_t>(x, y)[c] = static_cast<std::uint8_t>(random());
                        break;
                    case PixelDepth::kShort:
                        image.pixel<std::uint16_t>(x, y)[c] = static_cast<std::uint16_t>(random());
                        break;
                    case PixelDepth::kHalf: throw std::logic_error("no pictures at half floats");
                    case PixelDepth::kFloat: {
                        const auto draw = static_cast<std::uint32_t>(random());
                        // Spreads the ordinary values from -0.25 to 1.25 in steps of 0.001, so
                        // some lie outside 0 to 1. A draw of 750 gives 0.75 - 0.25 = 0.5.
                        float value = static_cast<float>(draw % 1501u) / 1000.0f - 0.25f;
                        if (draw % 7u == 0) {
                            // About one component in seven gets a special value, copied as bits so
                            // that no arithmetic can alter it. A draw of 1792 is a multiple of 7,
                            // and 1792 >> 8 is 7, which modulo 6 picks entry 1.
                            std::memcpy(&value, &kSpecialFloats[(draw >> 8) % 6u], sizeof value);
                        }
                        image.pixel<float>(x, y)[c] = value;
                        break;
                    }
                }
            }
        }
    }
    return image;
}

// Asks the effect for its region and converts it to pixels at the render scale, with 1.0 as the
// last argument for square pixels. A failed action is recorded without stopping the test, and the
// region starts as zeros so that it is never read uninitialized.
OfxRectI renderBounds(pqofx::Instance& instance, const pqofx::ActionArgs& args) {
    OfxRectD region{};
    EXPECT_EQ(instance.regionOfDefinition(args, region), kOfxStatOK);
    return pqofx::pixelBounds(region, args.renderScale, 1.0);
}

// Renders the windows one after another into a single image. Pixels that no window covers should
// keep the sentinel, so a comparison also shows writes outside the windows.
HostImage renderOnCpu(pqofx::Instance& instance, pqofx::ActionArgs args, PixelDepth depth,
                      const OfxRectI& bounds, const std::vector<OfxRectI>& windows) {
    HostImage output(depth, pqofx::Components::kRGBA, bounds);
    output.fillSentinel();
    // Selects the CPU path even if the caller's arguments carry an OpenCL render; `args` is a
    // copy, so the caller's stay as they were.
    args.openCl = nullptr;
    for (const OfxRectI& window : windows) {
        EXPECT_EQ(instance.render(args, window, output), kOfxStatOK);
    }
    return output;
}

// Joins everything the instance holds at the time of the call, one message a line, to explain an
// unexpected status.
std::string messagesOf(pqofx::Instance& instance) {
    std::string text;
    for (const pqofx::Message& message : instance.effect().messages()) {
        text += message.type + ": " + message.text + "\n";
    }
    return text;
}

// The device counterpart of renderOnCpu, with the expected status as a parameter so that a test
// can also ask for a refusal. Each window must answer that same status.
HostImage renderOnDevice(pqofx::Instance& instance, pqofx::ActionArgs args,
                         const pqofx::OpenClQueue& queue, pqofx::DeviceImage& source,
                         PixelDepth depth, const OfxRectI& bounds,
                         const std::vector<OfxRectI>& windows, OfxStatus expected) {
    HostImage output(depth, pqofx::Components::kRGBA, bounds);
    output.fillSentinel();
    pqofx::DeviceImage deviceOutput(queue, output);
    // Holds only pointers to the queue and the two images, and `args` points to it in turn, so all
    // of them must outlive the loop of renders.
    const pqofx::OpenClRender render{&queue, &source, &deviceOutput};
    args.openCl = &render;
    for (const OfxRectI& window : windows) {
        const OfxStatus status = instance.render(args, window, output);
        EXPECT_EQ(status, expected) << messagesOf(instance);
    }
    // Reads back the whole bounds once after the last window, not just the windows, so that the
    // comparison covers the pixels around them too.
    deviceOutput.readWindow(queue, output, bounds);
    return output;
}

::testing::AssertionResult samePictures(const HostImage& actual, const HostImage& expected) {
    if (actual.samePixels(expected)) return ::testing::AssertionSuccess();
    const OfxRectI& b = expected.bounds();
    for (int y = b.y1; y < b.y2; ++y) {
        for (int x = b.x1; x < b.x2; ++x) {
            // Compares bytes, not numbers: 0.0 and -0.0 count as different, and a NaN equals
            // another with the same bits.
            if (std::memcmp(actual.pixelAddress(x, y), expected.pixelAddress(x, y),
                            expected.pixelBytes()) == 0) {
                continue;
            }
            // Reports the first differing pixel only, in order of y and then x, as pairs of
            // actual/expected bytes; an RGBA float pixel gives 16 pairs.
            auto failure = ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "):";
            for (std::size_t i = 0; i < expected.pixelBytes(); ++i) {
                failure << ' ' << std::to_integer<int>(actual.pixelAddress(x, y)[i]) << '/'
                        << std::to_integer<int>(expected.pixelAddress(x, y)[i]);
            }
            return failure << " (device/CPU bytes)";
        }
    }
    // Reached when samePixels found a difference but no pixel of the expected bounds differs in
    // its bytes.
    return ::testing::AssertionFailure() << "the pictures differ in their bounds or format";
}
