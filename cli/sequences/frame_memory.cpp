#include "sequences/frame_memory.h"

#include <algorithm>
#include <thread>

#include "base/limits.h"
#include "base/sample_depth.h"
#include "files/channel_mapping.h"
#include "files/image_file.h"
#include "files/orientation.h"
#include "files/output_format.h"

namespace cli {
namespace {

// The margin for what the libraries keep besides (libpng's rows, libtiff's compressed strips,
// ...).
constexpr std::uint64_t kLibraryMargin = std::uint64_t{16} << 20;
// The rows of one of OpenEXR's line buffers for most compressions (PIZ, B44, DWAA; fewer for
// the others).
constexpr std::uint64_t kExrBufferRows = 32;

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

std::uint64_t bytesPerSample(SampleDepth depth) {
    switch (depth) {
        case SampleDepth::k8: return 1;
        case SampleDepth::k10:  // written as 16-bit samples
        case SampleDepth::k16:
        case SampleDepth::kHalf: return 2;
        case SampleDepth::kFloat: return 4;
    }
    return 4;
}

std::uint64_t outputSide(std::uint64_t side, A_long before, A_long after, std::uint64_t n) {
    const std::uint64_t grown = ceilDiv(side, n) + ceilDiv(static_cast<std::uint64_t>(before), n) +
                                ceilDiv(static_cast<std::uint64_t>(after), n);
    // The effect holds its output to the host's largest layer.
    return std::min<std::uint64_t>(grown, kMaxLayerSize);
}

// The rows of the file's own samples that its decoder holds at once, besides OpenEXR's pool.
std::uint64_t decodedRows(const OIIO::ImageSpec& spec, DecodedRows decoder) {
    const auto height = static_cast<std::uint64_t>(spec.height);
    if (decoder == DecodedRows::kPoolBlocks) return 0;
    if (decoder == DecodedRows::kStrip) {
        const int rows = spec.tile_height > 0 ? spec.tile_height
                                              : spec.get_int_attribute("tiff:RowsPerStrip", 0);
        if (rows > 0) return std::min(height, static_cast<std::uint64_t>(rows));
    }
    return height;
}

// Two line buffers for each thread of OpenEXR's pool, one per core, in each open file.
std::uint64_t exrPoolRows() {
    return 2 * kExrBufferRows * std::max(1u, std::thread::hardware_concurrency());
}

// The strip's rows, as the reader or writer chooses them, times their bytes.
std::uint64_t stripBytes(const OIIO::ImageSpec& spec, std::string_view format,
                         std::uint64_t rowBytes, std::uint64_t imageBytes) {
    const int rows = stripRows(spec, format, rowBytes, imageBytes);
    return static_cast<std::uint64_t>(rows) * rowBytes;
}

}  // namespace

std::uint64_t frameMemory(std::span<const OIIO::ImageSpec> subimages, std::string_view format,
                          const FrameMemoryRequest& request) {
    const auto n = static_cast<std::uint64_t>(std::max<A_long>(request.downsample, 1));
    const EffectSettings& e = request.effect;
    const OutputFormat* known = knownFormat(format);
    const DecodedRows decoder = known != nullptr ? known->decodedRows : DecodedRows::kWholeImage;
    const bool inputOnPool = known != nullptr && known->threadPool;
    const OutputFormat* output = knownFormat(request.outputFormat);
    const bool outputOnPool = output != nullptr && output->threadPool;
    const bool outputInMemory = output != nullptr && output->writtenInMemory;
    std::uint64_t total = kLibraryMargin;
    for (const OIIO::ImageSpec& spec : subimages) {
        const auto width = static_cast<std::uint64_t>(std::max(spec.width, 0));
        const auto height = static_cast<std::uint64_t>(std::max(spec.height, 0));
        const auto channels = static_cast<std::uint64_t>(std::max(spec.nchannels, 1));
        const pqhost::Depth depth = request.depth.value_or(defaultRenderDepth(sampleDepthOf(spec)));
        const std::uint64_t pixel = pqhost::pixelSize(depth);
        const auto images = static_cast<std::uint64_t>(
            planChannels(spec.nchannels, spec.channelnames, spec.alpha_channel).images());
        // The tiled layer's images, and while the data window is placed into them, its own.
        const PixelRect layer = layerWindow(spec, request.window);
        const auto layerWidth = static_cast<std::uint64_t>(std::max(layer.width, 0));
        const auto layerHeight = static_cast<std::uint64_t>(std::max(layer.height, 0));
        const std::uint64_t outWidth = outputSide(layerWidth, e.left, e.right, n);
        const std::uint64_t outHeight = outputSide(layerHeight, e.up, e.down, n);

        // The tool's strips, each with the library's copy of it in the other sample type; the
        // output keeps the input's tiles where it can, so it is sized with them.
        OIIO::ImageSpec out(static_cast<int>(outWidth), static_cast<int>(outHeight),
                            static_cast<int>(channels), OIIO::TypeDesc::FLOAT);
        out.tile_width = spec.tile_width;
        out.tile_height = spec.tile_height;

        const std::uint64_t inImages = images * pixel * layerWidth * layerHeight;
        const std::uint64_t outImages = images * pixel * outWidth * outHeight;
        // A 1-bit output is decided from the whole render.
        const bool whole = request.classic || spec.get_int_attribute("oiio:BitsPerSample") == 1;
        // Two bands: one written while the next renders.
        const auto heldRows = std::min<std::uint64_t>(
            outHeight, whole
                           ? outHeight
                           : 2 * static_cast<std::uint64_t>(bandRows(
                                     out, request.outputFormat, static_cast<std::size_t>(channels),
                                     depth, static_cast<std::size_t>(images), request.bandBytes)));
        total += inImages + images * pixel * outWidth * heldRows;
        if (layer != dataWindow(spec)) total += images * pixel * width * height;
        if (request.autoOrient && orientationOf(spec) != 1)
            total += pixel * layerWidth * layerHeight;
        if (n > 1) total += pixel * ceilDiv(layerWidth, n) * ceilDiv(layerHeight, n);
        const std::uint64_t sampleBytes = std::max<std::uint64_t>(spec.format.size(), 1);
        const std::uint64_t inRow = width * channels * sampleBytes;
        const std::uint64_t outRow = outWidth * channels * sizeof(float);
        total += decodedRows(spec, decoder) * inRow;
        if (inputOnPool) total += exrPoolRows() * inRow;
        if (outputOnPool) total += exrPoolRows() * outRow;
        if (outputInMemory)
            total += outWidth * outHeight * channels *
                     bytesPerSample(request.outDepth.value_or(sampleDepthOf(spec)));
        if (output != nullptr) total += output->wholeImageBytes(outWidth * outHeight, channels);
        total += 2 * (stripBytes(spec, format, inRow, inImages) +
                      stripBytes(out, request.outputFormat, outRow, outImages));
    }
    return total;
}

}  // namespace cli
