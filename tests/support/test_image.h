// Test images are our host's images (pqhost::Image), made here with their rows padded in
// whole pixels and every byte, padding included, the sentinel, so that unwritten pixels and
// stray writes show.
#pragma once

#include "pqhost/image.h"

template <typename Pixel>
pqhost::Image sentinelImage(A_long width, A_long height, A_long paddingPixels = 3) {
    pqhost::Image image(pqhost::depthOf<Pixel>(), width, height,
                        paddingPixels * static_cast<A_long>(sizeof(Pixel)));
    image.fillSentinel();
    return image;
}

// Sets every pixel inside the image to f(x, y), row by row; the padding keeps the sentinel.
template <typename Pixel, typename PixelAt>
void fillWith(pqhost::Image& image, PixelAt&& f) {
    for (A_long y = 0; y < image.height(); ++y)
        for (A_long x = 0; x < image.width(); ++x) image.at<Pixel>(x, y) = f(x, y);
}
