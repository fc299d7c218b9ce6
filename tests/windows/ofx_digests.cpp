// Loads the OpenFX plug-in from its binary through our OpenFX host, prints what it describes,
// then renders a fixed grid of frames and prints one line per frame: the case, the render's
// status, the frame's pixel bounds and a digest of its pixels. Built for Linux and for
// Windows: both print the same lines when both binaries behave alike. Exits non-zero if any
// frame fails, since every case of the grid is a valid one.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "channel_hash.h"
#include "digest_program.h"
#include "pqofx/pqofx.h"

namespace {

using pqofx::HostImage;
using pqofx::PixelDepth;
using pqofx::RowOrder;

struct InputSize {
    int width;
    int height;
};
// A single pixel, a single row, odd sizes, and a frame with several tiles' worth of seams.
constexpr InputSize kInputSizes[] = {{1, 1}, {9, 1}, {13, 9}, {45, 31}};
constexpr PixelDepth kDepths[] = {PixelDepth::kByte, PixelDepth::kShort, PixelDepth::kFloat};
constexpr RowOrder kOrders[] = {RowOrder::kBottomUp, RowOrder::kTopDown};
constexpr double kScales[] = {1.0, 0.5};
constexpr double kBlends[] = {0.0, 37.5, 100.0};
constexpr int kTilingOptions = 16;

struct Expansion {
    const char* param;
    int pixels;
};
// Odd amounts, so that the half scale has to truncate them.
constexpr Expansion kExpansions[] = {
    {"expandRight", 7}, {"expandLeft", 4}, {"expandDown", 5}, {"expandUp", 9}};

// Every channel a hash of its position; float channels from -0.25 to 1.25 in steps of 1/1000,
// exactly the same float on every platform.
HostImage syntheticInput(PixelDepth depth, int width, int height, RowOrder order) {
    HostImage image(depth, pqofx::Components::kRGBA, {0, 0, width, height}, order);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (std::uint32_t c = 0; c < 4; ++c) {
                const std::uint32_t h = channelHash(x, y, c);
                switch (depth) {
                    case PixelDepth::kByte:
                        image.pixel<std::uint8_t>(x, y)[c] = static_cast<std::uint8_t>(h >> 24);
                        break;
                    case PixelDepth::kShort:
                        image.pixel<std::uint16_t>(x, y)[c] = static_cast<std::uint16_t>(h >> 16);
                        break;
                    case PixelDepth::kFloat:
                        image.pixel<float>(x, y)[c] =
                            static_cast<float>(h % 1501u) / 1000.0f - 0.25f;
                        break;
                    case PixelDepth::kHalf: throw std::logic_error("no half-float inputs");
                }
            }
        }
    }
    return image;
}

// FNV-1a 64 over the pixel bytes of every row, bottom to top, padding left out: the same
// whichever way the rows lie in memory.
std::uint64_t imageDigest(const HostImage& image) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    const OfxRectI& b = image.bounds();
    for (int y = b.y1; y < b.y2; ++y) {
        for (int x = b.x1; x < b.x2; ++x) {
            const std::byte* pixel = image.pixelAddress(x, y);
            for (std::size_t i = 0; i < image.pixelBytes(); ++i) {
                hash = (hash ^ static_cast<std::uint8_t>(pixel[i])) * 0x100000001B3u;
            }
        }
    }
    return hash;
}

std::string joined(const pqofx::PropertySet& props, const char* name) {
    std::string text;
    for (int i = 0; i < props.dimension(name); ++i) {
        if (i > 0) text += '|';
        text += props.getString(name, i);
    }
    return text;
}

void printDescription(pqofx::Plugin& plugin, pqofx::Instance& instance) {
    const OfxPlugin& record = plugin.record();
    std::printf("plugin id=\"%s\" version=%u.%u plugins=%d\n", record.pluginIdentifier,
                record.pluginVersionMajor, record.pluginVersionMinor, plugin.pluginCount());
    const pqofx::PropertySet& effect = plugin.descriptor().properties();
    std::printf("effect label=\"%s\" grouping=\"%s\" contexts=\"%s\" depths=\"%s\"\n",
                effect.getString(kOfxPropLabel).c_str(),
                effect.getString(kOfxImageEffectPluginPropGrouping).c_str(),
                joined(effect, kOfxImageEffectPropSupportedContexts).c_str(),
                joined(effect, kOfxImageEffectPropSupportedPixelDepths).c_str());
    for (const auto& param : instance.effect().params().params()) {
        const pqofx::PropertySet& props = param->properties();
        std::printf("param name=\"%s\" label=\"%s\" type=\"%s\"", param->name().c_str(),
                    props.getString(kOfxPropLabel).c_str(), param->type().c_str());
        if (param->type() == kOfxParamTypeChoice) {
            std::printf(" options=\"%s\"", joined(props, kOfxParamPropChoiceOption).c_str());
        }
        std::printf("\n");
    }
}

// The frame's pixels at the scale: the region of definition, in pixels.
OfxRectI renderBounds(const OfxRectD& region, double scale) {
    const auto pixel = [scale](double canonical) {
        return static_cast<int>(canonical * scale + (canonical < 0 ? -0.5 : 0.5));
    };
    return {pixel(region.x1), pixel(region.y1), pixel(region.x2), pixel(region.y2)};
}

int renderGrid(const char* binaryPath) {
    pqofx::Plugin plugin(binaryPath);
    OfxStatus status = plugin.loadStatus();
    if (status == kOfxStatOK) status = plugin.describe();
    std::unique_ptr<pqofx::Instance> instance;
    if (status == kOfxStatOK)
        instance = plugin.createInstance(kOfxImageEffectContextFilter, status);
    if (instance == nullptr) {
        std::fprintf(stderr, "%s: load, describe or instance failed with status %d\n", binaryPath,
                     status);
        return 1;
    }
    printDescription(plugin, *instance);
    for (const Expansion& expansion : kExpansions) {
        instance->changeParam(expansion.param, expansion.pixels);
    }

    int failures = 0;
    for (const InputSize& size : kInputSizes) {
        for (const PixelDepth depth : kDepths) {
            for (const RowOrder order : kOrders) {
                const HostImage source = syntheticInput(depth, size.width, size.height, order);
                for (const double scale : kScales) {
                    // The source as the host hands it at the scale: its full-resolution region
                    // is the image's pixels undone by the scale.
                    const OfxRectD full{0, 0, size.width / scale, size.height / scale};
                    instance->connectSource(&source, 1.0, full);
                    const pqofx::ActionArgs args{0.0, {scale, scale}};
                    for (int option = 0; option < kTilingOptions; ++option) {
                        for (const double blend : kBlends) {
                            instance->changeParam("tiling", option);
                            instance->changeParam("blendBorders", blend);
                            OfxRectD region{};
                            status = instance->regionOfDefinition(args, region);
                            const OfxRectI bounds = renderBounds(region, scale);
                            HostImage frame(depth, pqofx::Components::kRGBA, bounds, order);
                            frame.fillSentinel();
                            if (status == kOfxStatOK)
                                status = instance->render(args, bounds, frame);
                            const std::uint64_t digest = imageDigest(frame);
                            std::printf(
                                "tiling=%d blend=%.1f depth=%s rows=%s scale=%.2f input=%dx%d -> "
                                "status=%d bounds=%d,%d,%d,%d fnv1a64=%08x%08x\n",
                                option, blend, pqofx::depthProperty(depth),
                                order == RowOrder::kBottomUp ? "up" : "down", scale, size.width,
                                size.height, status, bounds.x1, bounds.y1, bounds.x2, bounds.y2,
                                static_cast<unsigned>(digest >> 32),
                                static_cast<unsigned>(digest & 0xFFFFFFFFu));
                            failures += status != kOfxStatOK ? 1 : 0;
                        }
                    }
                }
            }
        }
    }
    const pqofx::ImageCounts counts = plugin.host().imageCounts();
    std::printf("images fetched=%lu released=%lu\n", static_cast<unsigned long>(counts.fetched),
                static_cast<unsigned long>(counts.released));
    if (counts.fetched != counts.released) ++failures;
    if (failures != 0) std::fprintf(stderr, "%s: %d frames failed\n", binaryPath, failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return runDigestProgram(argc, argv, "PLUGIN_BINARY", renderGrid);
}
