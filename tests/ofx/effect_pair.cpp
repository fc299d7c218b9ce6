/*
 * Drives the OpenFX plug-in and the After Effects module with the same settings, and carries
 * pictures between the two hosts' layouts so that their frames can be compared. Settings go to
 * both effects through apply, and the source is connected to the OpenFX instance before its region
 * is asked for or a frame rendered. The region gives the pixel bounds, and these size the output
 * of the OpenFX render. The module takes its source with each render instead. Failed actions are
 * reported as test failures without stopping the test, while failed construction and unsupported
 * pictures throw.
 */
#include "effect_pair.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>

#include "tiling_mode_table.h"

namespace {

using pqofx::HostImage;
using pqofx::PixelDepth;

// OpenFX channel c (R, G, B, A) is After Effects channel kAeChannel[c] (A, R, G, B).
constexpr int kAeChannel[4] = {1, 2, 3, 0};

// OpenFX rows count upwards from the bottom and After Effects rows downwards from the top, so row
// y lands at b.y2 - 1 - y. With bounds {-2, -2, 6, 5}, y = 4 goes to row 0, y = -2 to row 6, and x
// = -2 to column 0. The target must already have the size of the bounds.
template <class OfxChannel, class AeChannel>
void copyToAe(const HostImage& from, pqhost::Image& to) {
    const OfxRectI& b = from.bounds();
    for (int y = b.y1; y < b.y2; ++y) {
        auto* row = reinterpret_cast<std::byte*>(to.world()->data) +
                    static_cast<std::ptrdiff_t>(b.y2 - 1 - y) * to.rowbytes();
        for (int x = b.x1; x < b.x2; ++x) {
            const OfxChannel* pixel = from.pixel<OfxChannel>(x, y);
            auto* out = reinterpret_cast<AeChannel*>(row) + 4 * (x - b.x1);
            // Red (c = 0) goes to slot 1 and alpha (c = 3) to slot 0. The cast changes the type
            // and never rescales: a 16-bit 65535 becomes 65535.0 in a float channel.
            for (int c = 0; c < 4; ++c) out[kAeChannel[c]] = static_cast<AeChannel>(pixel[c]);
        }
    }
}

// The inverse of copyToAe: the same row and channel mapping, with the table now choosing the slot
// to read. HostImage::pixel finds the address from x and y, so the loop is the same for either row
// order.
template <class AeChannel, class OfxChannel>
void copyToOfx(const pqhost::Image& from, HostImage& to) {
    const OfxRectI& b = to.bounds();
    for (int y = b.y1; y < b.y2; ++y) {
        const auto* row = reinterpret_cast<const std::byte*>(from.world()->data) +
                          static_cast<std::ptrdiff_t>(b.y2 - 1 - y) * from.rowbytes();
        for (int x = b.x1; x < b.x2; ++x) {
            const auto* in = reinterpret_cast<const AeChannel*>(row) + 4 * (x - b.x1);
            OfxChannel* pixel = to.pixel<OfxChannel>(x, y);
            for (int c = 0; c < 4; ++c) pixel[c] = static_cast<OfxChannel>(in[kAeChannel[c]]);
        }
    }
}

}  // namespace

std::vector<TilingMode> tilingOptionModes() {
    std::vector<TilingMode> modes;
    for (const TilingModeFacts& facts : kTilingModes) {
        // Leaving out the separator moves the modes after it one place down, so an option index
        // must be looked up in this vector and not in kTilingModes.
        if (facts.value != TILING_SEPARATOR) modes.push_back(facts.value);
    }
    return modes;
}

HostImage randomOfxImage(PixelDepth depth, const OfxRectI& bounds, pqofx::RowOrder order,
                         unsigned seed) {
    HostImage image(depth, pqofx::Components::kRGBA, bounds, order);
    // Each channel is overwritten below, so the sentinel can remain only in bytes outside the
    // pixels.
    image.fillSentinel();
    std::mt19937 random(seed);
    // Values are drawn by coordinate and not by memory position, so the same seed, depth and
    // bounds give the same picture in both row orders.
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
                    case PixelDepth::kFloat:
                        // The remainder runs from 0 to 1500: 0 gives -0.25, 250 gives 0.0, 1250
                        // gives 1.0 and 1500 gives 1.25.
                        image.pixel<float>(x, y)[c] =
                            static_cast<float>(random() % 1501u) / 1000.0f - 0.25f;
                        break;
                }
            }
        }
    }
    return image;
}

pqhost::Image aeImageOf(const HostImage& image) {
    switch (image.depth()) {
        case PixelDepth::kByte: {
            pqhost::Image out(pqhost::Depth::k8, image.width(), image.height());
            copyToAe<std::uint8_t, A_u_char>(image, out);
            return out;
        }
        case PixelDepth::kShort: {
            pqhost::Image out(pqhost::Depth::kFloat, image.width(), image.height());
            copyToAe<std::uint16_t, PF_FpShort>(image, out);
            return out;
        }
        case PixelDepth::kFloat: {
            pqhost::Image out(pqhost::Depth::kFloat, image.width(), image.height());
            copyToAe<float, PF_FpShort>(image, out);
            return out;
        }
        case PixelDepth::kHalf: break;
    }
    throw std::logic_error("no After Effects picture of half floats");
}

HostImage ofxImageOf(const pqhost::Image& image, const OfxRectI& bounds, pqofx::RowOrder order) {
    // The copy loops over the bounds, so larger bounds would read past the image's pixels.
    if (bounds.x2 - bounds.x1 != image.width() || bounds.y2 - bounds.y1 != image.height()) {
        throw std::invalid_argument("bounds of another size than the image");
    }
    switch (image.depth()) {
        case pqhost::Depth::k8: {
            HostImage out(PixelDepth::kByte, pqofx::Components::kRGBA, bounds, order);
            copyToOfx<A_u_char, std::uint8_t>(image, out);
            return out;
        }
        // 16-bit values are copied as they are. This does not undo aeImageOf, which turns a 16-bit
        // picture into a float one that comes back from here as float.
        case pqhost::Depth::k16: {
            HostImage out(PixelDepth::kShort, pqofx::Components::kRGBA, bounds, order);
            copyToOfx<A_u_short, std::uint16_t>(image, out);
            return out;
        }
        case pqhost::Depth::kFloat: {
            HostImage out(PixelDepth::kFloat, pqofx::Components::kRGBA, bounds, order);
            copyToOfx<PF_FpShort, float>(image, out);
            return out;
        }
    }
    throw std::logic_error("unknown depth");
}

// The plug-in is loaded on the first call and the same object returned afterwards, so its host and
// image counts are shared by all tests in the program.
pqofx::Plugin& ofxPlugin() {
    static pqofx::Plugin plugin(OFX_PLUGIN_PATH);
    return plugin;
}

// Failures throw because a constructor has no status to return and gtest's fatal assertions can't
// be used in one.
EffectPair::EffectPair() : aex_(pqhost::Module::load(PARQUELL_MODULE_PATH)) {
    OfxStatus status = kOfxStatFailed;
    instance_ = ofxPlugin().createInstance(kOfxImageEffectContextFilter, status);
    if (instance_ == nullptr) {
        throw std::runtime_error("the plug-in created no instance: " + std::to_string(status));
    }
    if (aex_.start() != PF_Err_NONE) throw std::runtime_error("the module did not start");
}

void EffectPair::apply(const EffectSettings& settings) {
    // The module is given the mode's value and the plug-in the option's index. An index outside
    // the list throws here, before either effect is changed; a negative one becomes a huge
    // unsigned number and throws too.
    const TilingMode mode = tilingOptionModes().at(static_cast<std::size_t>(settings.tilingOption));
    const auto aexParam = [&](const char* name, A_long value) {
        aex_.setParam(*aex_.findParam(name), value);
    };
    aexParam("Expand Right", settings.right);
    aexParam("Expand Left", settings.left);
    aexParam("Expand Down", settings.down);
    aexParam("Expand Up", settings.up);
    aexParam("Tiling", mode);
    // A blend of 37.5 reaches the module as the fixed-point form of 0.375, and the plug-in as
    // 37.5.
    aexParam("Blend Borders", pqhost::toFixed(settings.blendPercent / 100.0));

    const auto change = [&](const char* name, pqofx::ParamValue value) {
        const OfxStatus status = instance_->changeParam(name, value);
        // A default reply counts as success, since a plug-in may have nothing to do for a change.
        // The check does not stop the test, so the remaining parameters are still set.
        EXPECT_TRUE(status == kOfxStatOK || status == kOfxStatReplyDefault)
            << name << ": " << status;
    };
    change("expandRight", settings.right);
    change("expandLeft", settings.left);
    change("expandDown", settings.down);
    change("expandUp", settings.up);
    change("tiling", settings.tilingOption);
    change("blendBorders", settings.blendPercent);
}

OfxRectD EffectPair::regionOfDefinition(const pqofx::ActionArgs& args) {
    OfxRectD region{};
    EXPECT_EQ(instance_->regionOfDefinition(args, region), kOfxStatOK);
    return region;
}

// The pixel aspect must be the one the source was connected with. At aspect 2 and full scale, a
// region from x = 14 to 54 covers pixels 7 to 27.
OfxRectI EffectPair::renderBounds(const pqofx::ActionArgs& args, double pixelAspect) {
    return pqofx::pixelBounds(regionOfDefinition(args), args.renderScale, pixelAspect);
}

pqofx::HostImage EffectPair::renderOfx(PixelDepth depth, pqofx::RowOrder order,
                                       const pqofx::ActionArgs& args, double pixelAspect) {
    const OfxRectI bounds = renderBounds(args, pixelAspect);
    HostImage output(depth, pqofx::Components::kRGBA, bounds, order);
    // A pixel that the render skips keeps the sentinel and shows up as a difference in the
    // comparison.
    output.fillSentinel();
    EXPECT_EQ(instance_->render(args, bounds, output), kOfxStatOK);
    return output;
}

// Takes the source at full resolution even when downsampling, whereas the OpenFX instance must be
// connected to an already reduced source. The settings are those of the last apply.
pqhost::Image EffectPair::renderAex(const pqhost::Image& fullResolutionSource, A_long downsample) {
    pqhost::FrameOptions options;
    options.downsample = downsample;
    pqhost::FrameResult frame = aex_.renderFrame(fullResolutionSource, options);
    EXPECT_EQ(frame.err, PF_Err_NONE);
    return std::move(frame.output);
}
