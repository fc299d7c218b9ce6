/*
 * Makes the bordered picture with copyMakeBorder from the same input and compares it with the
 * given frame row by row, stopping at the first difference.
 */
#include "peer_check.h"

#include <opencv2/core.hpp>

#include <cstring>

#include "frame_geometry.h"
#include "opencv_types.h"

namespace pqbench {

bool matchesPeer(const void* input, std::size_t inputRowBytes, const void* output,
                 std::ptrdiff_t outputRowBytes, Depth depth, int border) {
    // The Mat wraps the caller's pixels without a copy; copyMakeBorder only reads them, despite
    // the cast.
    const cv::Mat source(kInputHeight, kInputWidth, openCvType(depth), const_cast<void*>(input),
                         inputRowBytes);
    cv::Mat expected;
    cv::copyMakeBorder(source, expected, kExpandY, kExpandY, kExpandX, kExpandX, border);
    const auto* data = static_cast<const unsigned char*>(output);
    // Pixel bytes alone, so padding between rows is not compared.
    const std::size_t rowBytes = static_cast<std::size_t>(expected.cols) * expected.elemSize();
    for (int y = 0; y < expected.rows; ++y) {
        if (std::memcmp(expected.ptr(y), data + static_cast<std::ptrdiff_t>(y) * outputRowBytes,
                        rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace pqbench
