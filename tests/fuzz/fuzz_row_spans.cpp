// The row renderer against the per-pixel kernel on random inputs of every pixel type (1 x 1 and
// up, stored top-down or bottom-up, rows padded by any number of bytes, each image's buffer
// ending right after its last pixel so that ASan sees any access past it), random settings
// (any mode value, any offset, band widths within what the plug-ins make) and random windows:
// every window pixel must be the kernel's, bit for bit, and every other byte untouched.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "fuzzed_settings.h"
#include "rgba_pixels.h"
#include "row_span_render.h"
#include "tile_kernel.h"
#include "tile_pixel.h"
#include "tiling_mode_table.h"

namespace {

// Aborting makes the fuzzer keep the input that led here. The null check is needed because
// fuzzPixelType assigns info.input only after the row renderer has returned, so a refusal is
// reported before there is an input record.
[[noreturn]] void fail(const char* what, const TileRenderInfo& info, A_long x, A_long y) {
    std::fprintf(stderr,
                 "%s: pixel (%d, %d), mode %d, tile %d x %d, blend %d %.17g %.17g, "
                 "offset (%d, %d), input rowbytes %d\n",
                 what, x, y, info.mode, info.tileWidth, info.tileHeight, info.blendEnabled,
                 info.blendWidthX, info.blendWidthY, info.offsetX, info.offsetY,
                 info.input != nullptr ? info.input->rowbytes : 0);
    std::abort();
}

// An image's bytes, exactly as long as its last pixel's end, seen from its top row.
struct FuzzImage {
    std::vector<unsigned char> bytes;
    std::ptrdiff_t rowBytes;  // from a row to the row below it
    // Points into bytes and owns nothing. Moving the struct keeps it valid, since a moved vector
    // hands over its buffer; a copy's top would still point into the original's bytes.
    unsigned char* top;
};

// Width and height must be at least 1. For 3 x 2 pixels of 4 bytes with 5 bytes of padding, packed
// is 12, stride is 17 and the buffer holds 17 + 12 = 29 bytes. Stored bottom-up, top is at byte 17
// and rowBytes is -17, so the lower row starts at byte 0.
FuzzImage makeImage(FuzzedDataProvider& data, A_long width, A_long height, std::size_t pixel) {
    const auto packed = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(width) * pixel);
    const std::ptrdiff_t stride = packed + data.ConsumeIntegralInRange<std::ptrdiff_t>(0, 19);
    const bool bottomUp = data.ConsumeBool();
    FuzzImage image;
    // The row that comes last in memory gets no padding, which is what puts the end of the buffer
    // right behind a pixel.
    image.bytes.assign(static_cast<std::size_t>((height - 1) * stride + packed), 0xA5);
    image.rowBytes = bottomUp ? -stride : stride;
    image.top = image.bytes.data() + (bottomUp ? (height - 1) * stride : 0);
    return image;
}

// Only the source goes through here; the output keeps its 0xA5 filler until it is rendered.
template <typename Pixel>
void fillPixels(FuzzedDataProvider& data, FuzzImage& image, A_long width, A_long height) {
    using Channel = typename PixelTraits<Pixel>::Channel;
    for (A_long y = 0; y < height; ++y) {
        for (A_long x = 0; x < width; ++x) {
            Channel channels[4];
            for (Channel& channel : channels) {
                if constexpr (std::is_floating_point_v<Channel>) {
                    // Mostly values around 0..1, now and then any bit pattern.
                    const auto choice = data.ConsumeIntegral<std::uint8_t>();
                    // Choices 0 to 239 give -0.1 to 1.095, with 20 giving 0.0 and 220 giving 1.0,
                    // so values slightly out of range on both sides come up too.
                    if (choice < 240) {
                        channel = static_cast<float>(choice - 20) / 200.0f;
                    } else {
                        const auto bits = data.ConsumeIntegral<std::uint32_t>();
                        std::memcpy(&channel, &bits, sizeof channel);
                    }
                } else {
                    channel = data.ConsumeIntegralInRange<Channel>(
                        0, static_cast<Channel>(PixelTraits<Pixel>::kTop));
                }
            }
            // Copied bytewise because padding of any length can leave a row at an address not
            // aligned for the channel type.
            std::memcpy(
                image.top + y * image.rowBytes + x * static_cast<std::ptrdiff_t>(sizeof(Pixel)),
                channels, sizeof(Pixel));
        }
    }
}

// The type of the out pointer picks the overload, so kernelPixel can make the same call for each
// host pixel type.
PF_Err namedKernel(void* info, A_long x, A_long y, PF_Pixel* out) {
    return tileKernel8(info, x, y, nullptr, out);
}
PF_Err namedKernel(void* info, A_long x, A_long y, PF_Pixel16* out) {
    return tileKernel16(info, x, y, nullptr, out);
}
PF_Err namedKernel(void* info, A_long x, A_long y, PF_PixelFloat* out) {
    return tileKernelFloat(info, x, y, nullptr, out);
}

// The kernel's pixel: the host's named kernel for its own pixels, the engine's per-pixel
// function (of which the named kernels are instances) for RGBA.
template <typename Pixel>
Pixel kernelPixel(TileRenderInfo& info, const TileSource& source, A_long x, A_long y) {
    Pixel pixel;
    if constexpr (std::is_same_v<Pixel, PF_Pixel> || std::is_same_v<Pixel, PF_Pixel16> ||
                  std::is_same_v<Pixel, PF_PixelFloat>) {
        // The named kernels take no source argument, so info.input must be set before this call;
        // the branch below reads through source instead.
        if (namedKernel(&info, x, y, &pixel) != PF_Err_NONE) fail("kernel error", info, x, y);
    } else {
        pixel = tilePixel<Pixel>(info.mode, info, source, x, y);
    }
    return pixel;
}

// Renders the window with the row renderer first, then asks the kernel for each window pixel and
// compares the two. Pixels outside the window and the row padding are held against a copy taken
// before rendering.
template <typename Pixel>
void fuzzPixelType(FuzzedDataProvider& data) {
    const A_long width = data.ConsumeIntegralInRange<A_long>(1, 40);
    const A_long height = data.ConsumeIntegralInRange<A_long>(1, 40);
    TileRenderInfo info = consumeTileAndBands(data, width, height);
    // An empty band gets 1.0 so that nothing divides by zero; a band of 4 gives 0.25.
    info.invBlendWidthX = info.blendWidthX > 0.0 ? 1.0 / info.blendWidthX : 1.0;
    info.invBlendWidthY = info.blendWidthY > 0.0 ? 1.0 / info.blendWidthY : 1.0;
    info.offsetX = data.ConsumeIntegral<A_long>();
    info.offsetY = data.ConsumeIntegral<A_long>();
    // Far wider than the source, which has at most 40 columns, so one row can run across several
    // tiles.
    const A_long outputWidth = data.ConsumeIntegralInRange<A_long>(1, 300);
    const A_long outputHeight = data.ConsumeIntegralInRange<A_long>(1, 24);
    RenderWindow window{};
    window.left = data.ConsumeIntegralInRange<A_long>(0, outputWidth);
    // Drawn from left upwards, which keeps left <= right <= outputWidth. Both being equal is an
    // empty window, and then the whole output must stay as it was.
    window.right = data.ConsumeIntegralInRange<A_long>(window.left, outputWidth);
    window.top = data.ConsumeIntegralInRange<A_long>(0, outputHeight);
    window.bottom = data.ConsumeIntegralInRange<A_long>(window.top, outputHeight);

    FuzzImage source = makeImage(data, width, height, sizeof(Pixel));
    FuzzImage output = makeImage(data, outputWidth, outputHeight, sizeof(Pixel));
    fillPixels<Pixel>(data, source, width, height);
    const std::vector<unsigned char> untouched = output.bytes;

    const PixelView<const Pixel> sourceView{reinterpret_cast<const Pixel*>(source.top),
                                            source.rowBytes, width, height};
    const PixelView<Pixel> outputView{reinterpret_cast<Pixel*>(output.top), output.rowBytes,
                                      outputWidth, outputHeight};
    // Neither info.input nor the kernel constants are set at this point: the renderer gets its
    // pixels through sourceView.
    if (!renderRowSpans<Pixel>(info, sourceView, outputView, window)) {
        fail("the row renderer refused valid settings", info, 0, 0);
    }

    PF_EffectWorld input{};
    input.data = reinterpret_cast<PF_PixelPtr>(source.top);
    // Negative for an image stored bottom-up, with data pointing at the top row, the last one in
    // memory.
    input.rowbytes = static_cast<A_long>(source.rowBytes);
    input.width = width;
    input.height = height;
    info.input = &input;
    // Runs once the settings and info.input are in place, and before the first kernel call.
    deriveKernelConstants(info);
    const TileSource tiles{source.top, source.rowBytes};
    for (A_long y = 0; y < outputHeight; ++y) {
        for (A_long x = 0; x < outputWidth; ++x) {
            // An offset from the start of the buffer rather than from top, so that it indexes
            // output.bytes and untouched alike, whichever way the rows are stored.
            const std::ptrdiff_t at = (output.top - output.bytes.data()) + y * output.rowBytes +
                                      x * static_cast<std::ptrdiff_t>(sizeof(Pixel));
            const bool inWindow =
                x >= window.left && x < window.right && y >= window.top && y < window.bottom;
            if (!inWindow) {
                if (std::memcmp(output.bytes.data() + at, untouched.data() + at, sizeof(Pixel)) !=
                    0) {
                    fail("a pixel outside the window was written", info, x, y);
                }
                continue;
            }
            const Pixel expected = kernelPixel<Pixel>(info, tiles, x, y);
            // Comparing bytes lets identical NaNs match and tells -0.0 from 0.0, which == on
            // floats would not.
            if (std::memcmp(output.bytes.data() + at, &expected, sizeof expected) != 0) {
                fail("the row renderer's pixel differs from the kernel's", info, x, y);
            }
        }
    }
    // Row padding: every byte beyond a row's pixels is as it was.
    for (A_long y = 0; y < outputHeight; ++y) {
        const std::ptrdiff_t rowStart = (output.top - output.bytes.data()) + y * output.rowBytes;
        const std::ptrdiff_t rowEnd =
            rowStart + outputWidth * static_cast<std::ptrdiff_t>(sizeof(Pixel));
        const std::ptrdiff_t stride = output.rowBytes < 0 ? -output.rowBytes : output.rowBytes;
        // The row last in memory has no padding, so the buffer's end caps the range. With 29 bytes
        // and a stride of 17, the row at 0 checks bytes 12 to 16, while the row at 17 ends at 29
        // and checks nothing.
        const std::ptrdiff_t padEnd = std::min<std::ptrdiff_t>(
            rowStart + stride, static_cast<std::ptrdiff_t>(output.bytes.size()));
        for (std::ptrdiff_t b = rowEnd; b < padEnd; ++b) {
            if (output.bytes[static_cast<std::size_t>(b)] !=
                untouched[static_cast<std::size_t>(b)]) {
                // An x of -1 marks padding, as no single pixel is to blame.
                fail("row padding was written", info, -1, y);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    // The first draw picks the pixel type. Once the input runs out, each draw yields the lowest
    // value of its range, so even an empty input makes a complete run with a 1 x 1 source.
    switch (data.ConsumeIntegralInRange(0, 5)) {
        case 0: fuzzPixelType<PF_Pixel>(data); break;
        case 1: fuzzPixelType<PF_Pixel16>(data); break;
        case 2: fuzzPixelType<PF_PixelFloat>(data); break;
        case 3: fuzzPixelType<RgbaPixel8>(data); break;
        case 4: fuzzPixelType<RgbaPixel16>(data); break;
        default: fuzzPixelType<RgbaPixelFloat>(data); break;
    }
    return 0;
}
