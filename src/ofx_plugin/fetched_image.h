// An image fetched from a clip for one render, released when it goes out of scope, on every
// path; and what the render needs to know of it, checked before any pixel is touched.
#pragma once

#include <cstddef>
#include <optional>

#include "host_suites.h"

enum class SampleDepth { Byte, Short, Float };

// Bytes of one RGBA pixel at the depth.
std::size_t pixelBytes(SampleDepth depth);

// The image's pixels: `data` is its bottom-left pixel, rows go up `rowBytes` apart (negative
// for an image stored top-down), bounds are pixels of the render (x1 <= x < x2, y up).
struct ImagePixels {
    unsigned char* data;
    OfxRectI bounds;
    std::ptrdiff_t rowBytes;
    SampleDepth depth;
};

class FetchedImage {
public:
    // Fetches the clip's image at the time, whole; empty when the host has none.
    FetchedImage(const HostSuites& suites, OfxImageClipHandle clip, OfxTime time);
    ~FetchedImage();
    FetchedImage(const FetchedImage&) = delete;
    FetchedImage& operator=(const FetchedImage&) = delete;

    bool exists() const { return handle_ != nullptr; }

    // The pixels, when the image is RGBA at a depth the plug-in serves (else
    // kOfxStatErrImageFormat) and its properties are there and hold together: bounds in order,
    // a data pointer where there are pixels, rows at least a row of pixels apart and every
    // pixel aligned for its channels (else kOfxStatFailed).
    OfxStatus readPixels(ImagePixels& pixels) const;

    // The same for an image that an OpenCL render hands as a buffer: `data` is the buffer's
    // handle, whose first byte is the bottom-left pixel, and rows go up (rowBytes > 0).
    OfxStatus readBuffer(ImagePixels& pixels) const;

private:
    enum class Memory { kHost, kDeviceBuffer };
    OfxStatus read(ImagePixels& pixels, Memory memory) const;

    const HostSuites* suites_;
    OfxPropertySetHandle handle_ = nullptr;
};
