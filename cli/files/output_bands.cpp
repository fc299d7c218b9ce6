/*
 * Sizes the bands an output is rendered in: the whole image if it fits the byte budget, else a
 * whole number of the writer's strips.
 */
#include "files/output_bands.h"

#include <algorithm>

#include "files/image_file.h"

namespace cli {

int bandRows(const OIIO::ImageSpec& spec, std::string_view format, std::size_t channels,
             pqhost::Depth depth, std::size_t images, std::uint64_t bandBytes) {
    const std::uint64_t rowBytes = std::uint64_t{images} * pqhost::pixelSize(depth) *
                                   static_cast<std::uint64_t>(std::max(spec.width, 0));
    const auto height = static_cast<std::uint64_t>(std::max(spec.height, 0));
    // Also catches an empty image, whose zero row size would otherwise be a divisor below.
    if (rowBytes * height <= bandBytes) return spec.height;
    const auto strip =
        static_cast<std::uint64_t>(writtenStripRows(spec, format, channels, depth, images));
    // A strip larger than the budget still counts as one; the cap at `height` covers a strip
    // taller than the image.
    const std::uint64_t strips = std::max<std::uint64_t>(bandBytes / (rowBytes * strip), 1);
    return static_cast<int>(std::min(strips * strip, height));
}

}  // namespace cli
