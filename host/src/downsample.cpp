/*
 * Shrinks an image by a whole factor, averaging each block of source pixels into one result pixel.
 * The size is rounded up so that partial blocks at the right and bottom edges keep a pixel, and
 * the origin and extent hint are scaled to match.
 */
#include "pqhost/downsample.h"

#include <algorithm>
#include <cstdint>

namespace pqhost {

namespace {

// floor(value / factor) and ceil(value / factor) for any sign, factor >= 1.
std::int64_t floorDivide(std::int64_t value, std::int64_t factor) {
    // Integer division truncates towards zero, so a negative remainder means one more step down:
    // -5 / 2 gives -2 with remainder -1, and the floor is -3.
    const std::int64_t q = value / factor;
    return value % factor < 0 ? q - 1 : q;
}
A_long divideDown(A_long value, A_long factor) {
    return static_cast<A_long>(floorDivide(value, factor));
}
// The ceiling is the negated floor of the negated value: for 5 and 2, floor(-2.5) is -3, giving 3.
// Widening first keeps the negation of the lowest A_long from overflowing.
A_long divideUp(A_long value, A_long factor) {
    return static_cast<A_long>(-floorDivide(-static_cast<std::int64_t>(value), factor));
}

// Integer channels round to nearest with halves up: a sum of 10 over 4 pixels gives (10 + 2) / 4 =
// 3. Floating-point channels are divided without rounding to whole numbers.
template <class Channel>
Channel meanOf(double sum, std::int64_t count) {
    if constexpr (std::is_floating_point_v<Channel>) {
        return static_cast<Channel>(sum / static_cast<double>(count));
    } else {
        const auto total = static_cast<std::int64_t>(sum);
        return static_cast<Channel>((total + count / 2) / count);
    }
}

template <class Pixel>
void boxFilter(const Image& source, A_long factor, Image& result) {
    using Channel = decltype(Pixel::alpha);
    for (A_long y = 0; y < result.height(); ++y) {
        const A_long top = y * factor;
        // Blocks are cut off at the source's edge. With width 5 and factor 2, the third column
        // covers source column 4 alone.
        const A_long bottom = std::min(top + factor, source.height());
        Pixel* out = result.row<Pixel>(y);
        for (A_long x = 0; x < result.width(); ++x) {
            const A_long left = x * factor;
            const A_long right = std::min(left + factor, source.width());
            double a = 0.0, r = 0.0, g = 0.0, b = 0.0;
            for (A_long sy = top; sy < bottom; ++sy) {
                const Pixel* in = source.row<Pixel>(sy);
                for (A_long sx = left; sx < right; ++sx) {
                    a += static_cast<double>(in[sx].alpha);
                    r += static_cast<double>(in[sx].red);
                    g += static_cast<double>(in[sx].green);
                    b += static_cast<double>(in[sx].blue);
                }
            }
            // Counts the pixels really summed, so a cut-off block is not darkened by dividing by
            // the full factor squared.
            const std::int64_t count = static_cast<std::int64_t>(right - left) * (bottom - top);
            out[x] = Pixel{meanOf<Channel>(a, count), meanOf<Channel>(r, count),
                           meanOf<Channel>(g, count), meanOf<Channel>(b, count)};
        }
    }
}

}  // namespace

Image downsample(const Image& source, A_long factor) {
    // Has to precede the divisions below, which a factor of 0 would break.
    if (factor < 1) {
        throw std::invalid_argument("downsampling factor must be at least 1");
    }
    Image result(source.depth(), divideUp(source.width(), factor),
                 divideUp(source.height(), factor), source.rowPadding());
    switch (source.depth()) {
        case Depth::k8: boxFilter<PF_Pixel>(source, factor, result); break;
        case Depth::k16: boxFilter<PF_Pixel16>(source, factor, result); break;
        case Depth::kFloat: boxFilter<PF_PixelFloat>(source, factor, result); break;
    }
    const PF_EffectWorld& world = *source.world();
    result.setOrigin(divideDown(world.origin_x, factor), divideDown(world.origin_y, factor));
    // The hint is rounded outwards so that it covers every block it touches: 3 to 5 at factor 2
    // becomes 1 to 3.
    const PF_LRect& hint = world.extent_hint;
    result.setExtentHint(PF_LRect{divideDown(hint.left, factor), divideDown(hint.top, factor),
                                  divideUp(hint.right, factor), divideUp(hint.bottom, factor)});
    return result;
}

}  // namespace pqhost
