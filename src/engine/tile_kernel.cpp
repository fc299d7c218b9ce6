// The per-pixel kernel, written once for every pixel type and compiled once per tiling mode:
// each named kernel jumps through a table to the instance of the record's mode, in which the
// mapping's choice of layout is made at compile time. A blending pixel's means run on the
// lanes that the record names, which the render chose once for the frame.
#include "tile_kernel.h"

#include <array>
#include <cstdint>
#include <utility>

#include "pixel_blend_avx2.h"
#include "tile_pixel.h"
#include "tile_render_info.h"

namespace {

// The blending path, apart from the plain copy so that the plain copy needs no saved
// registers.
template <typename Pixel, TilingMode Mode>
[[gnu::noinline]] PF_Err blendingKernel(const TileRenderInfo& info, A_long x, A_long y,
                                        Pixel* out) {
    *out = blendedTilePixel<Pixel>(Mode, info, RecordInput{info}, x, y);
    return PF_Err_NONE;
}

// The same on AVX2 lanes, the whole pixel compiled for AVX2 so that its means are inlined.
template <typename Pixel, TilingMode Mode>
[[gnu::noinline, gnu::target("avx2")]] PF_Err blendingKernelAvx2(const TileRenderInfo& info,
                                                                 A_long x, A_long y, Pixel* out) {
    *out = blendedTilePixel<Pixel, Avx2Means>(Mode, info, RecordInput{info}, x, y);
    return PF_Err_NONE;
}

// The kernel of one mode. Without blending, a pixel is one mapping and one copy.
template <typename Pixel, TilingMode Mode>
PF_Err modeKernel(void* refcon, A_long x, A_long y, Pixel* /*in*/, Pixel* out) {
    const auto& info = *static_cast<const TileRenderInfo*>(refcon);
    if (info.blendEnabled != 0) {
        // One pixel fills four lanes: wider ones have nothing more to give it.
        if (info.blendLanes != BlendLanes::kSse2) {
            return blendingKernelAvx2<Pixel, Mode>(info, x, y, out);
        }
        return blendingKernel<Pixel, Mode>(info, x, y, out);
    }
    *out = plainTilePixel<Pixel>(Mode, info, RecordInput{info}, x, y);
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
