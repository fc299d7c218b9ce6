// A frame's layer as the host hands it to the effect at 1/N of full resolution: the size of the
// full-resolution layer, which PF_InData gives, and its pixels reduced once, so that every
// render of the frame (the pieces of a large output) shares the one reduction.
#pragma once

#include "pqhost/image.h"

namespace pqhost {

class FrameLayer {
public:
    // `input` at full resolution. At a factor above 1 only its copy reduced by downsample()
    // is kept. Throws std::invalid_argument for a factor below 1.
    FrameLayer(Image input, A_long downsample);

    A_long width() const { return width_; }  // the full-resolution layer's
    A_long height() const { return height_; }
    A_long downsample() const { return downsample_; }
    const Image& pixels() const { return pixels_; }  // what the effect checks out

private:
    A_long width_;
    A_long height_;
    A_long downsample_;
    Image pixels_;
};

}  // namespace pqhost
