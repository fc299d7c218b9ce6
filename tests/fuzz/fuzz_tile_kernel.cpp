// The kernels of all three depths on random images (1 x 1 and up, rows padded by any number of
// bytes, the buffer ending right after the last pixel so that ASan sees any read past it) and
// random settings within what the render driver guarantees. Every output pixel must be fully
// written, a plain copy when blending is off, and a blended pixel can only mix values found in
// the tile: its channels lie between their least and greatest values there, those included.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "fuzzed_settings.h"
#include "tile_coordinate.h"
#include "tile_kernel.h"
#include "tile_render_info.h"

namespace {

[[noreturn]] void fail(const char* what, const TileRenderInfo& info, A_long x, A_long y) {
    std::fprintf(stderr,
                 "%s: pixel (%d, %d), mode %d, tile %d x %d, input %d x %d rowbytes %d, "
                 "blend %d %.17g %.17g, offset (%d, %d)\n",
                 what, x, y, info.mode, info.tileWidth, info.tileHeight, info.input->width,
                 info.input->height, info.input->rowbytes, info.blendEnabled, info.blendWidthX,
                 info.blendWidthY, info.offsetX, info.offsetY);
    std::abort();
}

A_long wrappingAdd(A_long a, A_long b) {
    return static_cast<A_long>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

template <typename Pixel>
std::array<double, 4> channels(const Pixel& p) {
    return {static_cast<double>(p.alpha), static_cast<double>(p.red), static_cast<double>(p.green),
            static_cast<double>(p.blue)};
}

// Pixel values as a host delivers them: 16-bit channels up to PF_MAX_CHAN16, float channels
// around 0..1 and of any bit pattern (NaN, infinities and out-of-range values included).
PF_Pixel makePixel(FuzzedDataProvider& data, PF_Pixel*) {
    return {data.ConsumeIntegral<A_u_char>(), data.ConsumeIntegral<A_u_char>(),
            data.ConsumeIntegral<A_u_char>(), data.ConsumeIntegral<A_u_char>()};
}
PF_Pixel16 makePixel(FuzzedDataProvider& data, PF_Pixel16*) {
    const auto channel = [&] {
        return data.ConsumeIntegralInRange<A_u_short>(0, static_cast<A_u_short>(PF_MAX_CHAN16));
    };
    return {channel(), channel(), channel(), channel()};
}
PF_PixelFloat makePixel(FuzzedDataProvider& data, PF_PixelFloat*) {
    // Mostly values around 0..1, now and then any bit pattern.
    const auto channel = [&] {
        const A_u_char choice = data.ConsumeIntegral<A_u_char>();
        if (choice < 240) return static_cast<float>(choice - 20) / 200.0f;
        const std::uint32_t bits = data.ConsumeIntegral<std::uint32_t>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    return {channel(), channel(), channel(), channel()};
}

PF_Err runKernel(void* info, A_long x, A_long y, PF_Pixel* out) {
    return tileKernel8(info, x, y, nullptr, out);
}
PF_Err runKernel(void* info, A_long x, A_long y, PF_Pixel16* out) {
    return tileKernel16(info, x, y, nullptr, out);
}
PF_Err runKernel(void* info, A_long x, A_long y, PF_PixelFloat* out) {
    return tileKernelFloat(info, x, y, nullptr, out);
}

template <typename Pixel>
Pixel pixelAt(const std::vector<unsigned char>& buffer, A_long rowbytes, A_long x, A_long y) {
    Pixel pixel;
    std::memcpy(&pixel,
                buffer.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowbytes) +
                    static_cast<std::size_t>(x) * sizeof(Pixel),
                sizeof pixel);
    return pixel;
}

template <typename Pixel>
void fuzzDepth(FuzzedDataProvider& data) {
    const A_long width = data.ConsumeIntegralInRange<A_long>(1, 40);
    const A_long height = data.ConsumeIntegralInRange<A_long>(1, 40);
    const A_long rowbytes =
        width * static_cast<A_long>(sizeof(Pixel)) + data.ConsumeIntegralInRange<A_long>(0, 19);

    TileRenderInfo info = consumeTileAndBands(data, width, height);
    // The reciprocal of an empty band is never used; the driver can leave any value there.
    info.invBlendWidthX =
        info.blendWidthX > 0.0 ? 1.0 / info.blendWidthX : 1.0 + data.ConsumeIntegral<A_u_char>();
    info.invBlendWidthY =
        info.blendWidthY > 0.0 ? 1.0 / info.blendWidthY : 1.0 + data.ConsumeIntegral<A_u_char>();
    // Any offset: the kernel wraps positions modulo 2^32 near the edges of the plane.
    info.offsetX = data.ConsumeIntegral<A_long>();
    info.offsetY = data.ConsumeIntegral<A_long>();
    const A_long outputWidth = data.ConsumeIntegralInRange<A_long>(1, 48);
    const A_long outputHeight = data.ConsumeIntegralInRange<A_long>(1, 48);

    // Exactly as long as the last pixel's end: a read past the image is a heap overflow.
    const std::size_t bytes =
        static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(rowbytes) +
        static_cast<std::size_t>(width) * sizeof(Pixel);
    std::vector<unsigned char> buffer(bytes, 0xA5);
    for (A_long y = 0; y < height; ++y) {
        for (A_long x = 0; x < width; ++x) {
            const Pixel pixel = makePixel(data, static_cast<Pixel*>(nullptr));
            std::memcpy(buffer.data() +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(rowbytes) +
                            static_cast<std::size_t>(x) * sizeof(Pixel),
                        &pixel, sizeof pixel);
        }
    }
    PF_EffectWorld input{};
    input.data = reinterpret_cast<PF_PixelPtr>(buffer.data());
    input.rowbytes = rowbytes;
    input.width = width;
    input.height = height;
    info.input = &input;
    deriveKernelConstants(info);

    // What the tile holds, per channel: a weighted mean cannot leave that range.
    std::array<double, 4> low;
    std::array<double, 4> high;
    low.fill(std::numeric_limits<double>::infinity());
    high.fill(-std::numeric_limits<double>::infinity());
    bool allFinite = true;
    for (A_long y = 0; y < info.tileHeight; ++y) {
        for (A_long x = 0; x < info.tileWidth; ++x) {
            const auto values = channels(pixelAt<Pixel>(buffer, rowbytes, x, y));
            for (std::size_t c = 0; c < 4; ++c) {
                allFinite = allFinite && std::isfinite(values[c]);
                low[c] = std::min(low[c], values[c]);
                high[c] = std::max(high[c], values[c]);
            }
        }
    }
    if constexpr (std::is_same_v<Pixel, PF_PixelFloat>) {
        // Only alpha is clamped at float depth: a blended alpha may move into 0..1.
        low[0] = std::min(low[0], 0.0);
        high[0] = std::max(high[0], 1.0);
    }

    for (A_long y = 0; y < outputHeight; ++y) {
        for (A_long x = 0; x < outputWidth; ++x) {
            Pixel first;
            Pixel second;
            std::memset(&first, 0x00, sizeof first);
            std::memset(&second, 0xFF, sizeof second);
            if (runKernel(&info, x, y, &first) != PF_Err_NONE ||
                runKernel(&info, x, y, &second) != PF_Err_NONE) {
                fail("kernel reported an error", info, x, y);
            }
            if (std::memcmp(&first, &second, sizeof first) != 0) {
                fail("output pixel not fully written", info, x, y);
            }
            if (info.blendEnabled == 0) {
                TilePoint source{wrappingAdd(x, info.offsetX), wrappingAdd(y, info.offsetY)};
                TilePoint local{};
                mapTileCoordinate(info.mode, source, local, info.tileWidth, info.tileHeight);
                const Pixel expected = pixelAt<Pixel>(buffer, rowbytes, source.x, source.y);
                if (std::memcmp(&first, &expected, sizeof first) != 0) {
                    fail("unblended output is not the mapped input pixel", info, x, y);
                }
            } else if (allFinite) {
                const auto values = channels(first);
                for (std::size_t c = 0; c < 4; ++c) {
                    if (!(values[c] >= low[c] && values[c] <= high[c])) {
                        fail("blended channel outside the values of the tile", info, x, y);
                    }
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    switch (data.ConsumeIntegralInRange(0, 2)) {
        case 0: fuzzDepth<PF_Pixel>(data); break;
        case 1: fuzzDepth<PF_Pixel16>(data); break;
        default: fuzzDepth<PF_PixelFloat>(data); break;
    }
    return 0;
}
