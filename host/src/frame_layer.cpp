/*
 * Holds one frame's layer, reduced when the factor exceeds 1, and its full size, read before the
 * input is moved away.
 */
#include "pqhost/frame_layer.h"

#include <stdexcept>
#include <utility>

#include "pqhost/downsample.h"

namespace pqhost {

FrameLayer::FrameLayer(Image input, A_long downsample)
    : width_(input.width()), height_(input.height()), downsample_(downsample) {
    if (downsample < 1) {
        throw std::invalid_argument("downsampling factor must be at least 1");
    }
    pixels_ = downsample > 1 ? pqhost::downsample(input, downsample) : std::move(input);
}

}  // namespace pqhost
