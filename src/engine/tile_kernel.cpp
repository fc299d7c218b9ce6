// The per-pixel kernel, written once for every pixel type and compiled once per tiling mode:
// each named kernel jumps through a table to the instance of the record's mode, in which the
// mapping's choice of layout is made at compile time.
#include "tile_kernel.h"

#include <array>
#include <cstdint>
#include <utility>

#include "pixel_blend.h"
#include "tile_render_info.h"
#include "tile_sample.h"

namespace {

// Positions wrap modulo 2^32 instead of overflowing: only a mirror position beyond the far
// edge of the plane can wrap, and the mapping keeps any position inside the tile.
A_long wrappingAdd(A_long a, A_long b) {
    return static_cast<A_long>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A blend band along one axis of the tile: the offset from the position to its mirror
// sample across the nearest seam, and the linear weight of that sample.
struct BandSample {
    bool inBand;
    A_long offset;
    double weight;
};

// Local column u (or row) in a tile of `size`, with the band limits of its axis. The near
// band pairs u with the pixel u + 1 places before the seam, at weight 1 for u = 0. The far
// band counts d = size - u from 1, so the last pixel pairs with the next tile's pixel 1, at
// weight 1 - 1/width; it holds one pixel fewer than the near band. Outside both bands the
// weight is 0 and nothing is fetched.
[[gnu::always_inline]] inline BandSample bandSample(A_long local, A_long size, BandLimits limits,
                                                    double invWidth) {
    if (local < limits.nearEnd) {
        const std::uint32_t u = static_cast<std::uint32_t>(local);
        return {true, static_cast<A_long>(0u - 2u * u - 1u),
                1.0 - static_cast<double>(local) * invWidth};
    }
    if (local >= limits.farStart) {
        const A_long distance = size - local;  // 1..size, since 0 <= local < size
        return {true, static_cast<A_long>(2u * static_cast<std::uint32_t>(distance)),
                1.0 - static_cast<double>(distance) * invWidth};
    }
    return {false, 0, 0.0};
}

// The kernel of a render that blends: the plain sample, then, near a seam, its mirror
// samples and their weighted mean. Apart from the plain kernel so that the plain copy needs
// no saved registers. A pixel in one band alone takes the mean of two samples, which equals
// the mean of four with the samples that were not fetched at weight 0, bit for bit.
template <typename Pixel, TilingMode Mode>
[[gnu::noinline]] PF_Err blendingKernel(const TileRenderInfo& info, A_long x, A_long y,
                                        Pixel* out) {
    const A_long planeX = wrappingAdd(x, info.offsetX);
    const A_long planeY = wrappingAdd(y, info.offsetY);

    TilePoint local;
    const Pixel plain = sampleTile<Pixel>(Mode, info, planeX, planeY, local);
    *out = plain;

    const BandSample across =
        bandSample(local.x, info.tileWidth, info.columnBands, info.invBlendWidthX);
    const BandSample down =
        bandSample(local.y, info.tileHeight, info.rowBands, info.invBlendWidthY);
    if (across.weight == 0.0 && down.weight == 0.0) return PF_Err_NONE;

    // Mirror samples are wherever the tiling puts them, usually in the neighbouring tile in
    // its own orientation; their local positions are not needed.
    TilePoint scratch;
    const A_long mirrorX = wrappingAdd(planeX, across.offset);
    const A_long mirrorY = wrappingAdd(planeY, down.offset);
    if (!down.inBand) {
        const Pixel horizontal = sampleTile<Pixel>(Mode, info, mirrorX, planeY, scratch);
        *out = blendAcross(plain, horizontal, smoothBlendWeight(across.weight));
        return PF_Err_NONE;
    }
    const Pixel vertical = sampleTile<Pixel>(Mode, info, planeX, mirrorY, scratch);
    if (!across.inBand) {
        *out = blendDown(plain, vertical, smoothBlendWeight(down.weight));
        return PF_Err_NONE;
    }

    const Pixel horizontal = sampleTile<Pixel>(Mode, info, mirrorX, planeY, scratch);
    const double sH = smoothBlendWeight(across.weight);
    const double sV = smoothBlendWeight(down.weight);
    double sHV = sV * sH;
    Pixel corner{};
    if (sHV > 0.0) {
        corner = sampleTile<Pixel>(Mode, info, mirrorX, mirrorY, scratch);
    } else {
        sHV = 0.0;
    }
    *out = blendPixel(plain, horizontal, vertical, corner, sH, sV, sHV);
    return PF_Err_NONE;
}

// The kernel of one mode. Without blending, a pixel is one mapping and one copy.
template <typename Pixel, TilingMode Mode>
PF_Err modeKernel(void* refcon, A_long x, A_long y, Pixel* /*in*/, Pixel* out) {
    const auto& info = *static_cast<const TileRenderInfo*>(refcon);
    if (info.blendEnabled != 0) return blendingKernel<Pixel, Mode>(info, x, y, out);
    TilePoint local;
    *out = sampleTile<Pixel>(Mode, info, wrappingAdd(x, info.offsetX), wrappingAdd(y, info.offsetY),
                             local);
    return PF_Err_NONE;
}

template <typename Pixel>
using Kernel = PF_Err (*)(void* refcon, A_long x, A_long y, Pixel* in, Pixel* out);

template <typename Pixel, std::size_t... Modes>
constexpr std::array<Kernel<Pixel>, sizeof...(Modes)> modeKernels(std::index_sequence<Modes...>) {
    return {&modeKernel<Pixel, static_cast<TilingMode>(Modes)>...};
}

// Indexed by mode; entry 0 serves every value outside 1..17, all of which tile as Repeat.
template <typename Pixel>
constexpr auto kModeKernels =
    modeKernels<Pixel>(std::make_index_sequence<std::size_t{TILING_BRICK} + 1>{});

template <typename Pixel>
[[gnu::always_inline]] inline PF_Err tileKernel(void* refcon, A_long x, A_long y, Pixel* in,
                                                Pixel* out) {
    const auto mode = static_cast<std::uint32_t>(static_cast<const TileRenderInfo*>(refcon)->mode);
    return kModeKernels<Pixel>[mode <= std::uint32_t{TILING_BRICK} ? mode : 0u](refcon, x, y, in,
                                                                                out);
}

}  // namespace

PF_Err tileKernel8(void* refcon, A_long x, A_long y, PF_Pixel* in, PF_Pixel* out) {
    return tileKernel(refcon, x, y, in, out);
}

PF_Err tileKernel16(void* refcon, A_long x, A_long y, PF_Pixel16* in, PF_Pixel16* out) {
    return tileKernel(refcon, x, y, in, out);
}

PF_Err tileKernelFloat(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out) {
    return tileKernel(refcon, x, y, in, out);
}
