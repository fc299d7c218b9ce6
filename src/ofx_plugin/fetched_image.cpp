/*
 * Takes one image from a clip and turns its host properties into an ImagePixels whose layout has
 * been checked. The constructor keeps a handle only when the fetch succeeds and the destructor
 * gives that handle back, so the suites passed in must outlive the object, and the pixels may be
 * used only while it lives. readPixels and readBuffer share read, and differ only in its last
 * checks, on row direction and on address alignment. The caller's struct is written only after
 * every check has passed.
 */
#include "fetched_image.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "property_set.h"

namespace {

// Compares the text, not the pointers, since the host's string is its own copy of the name. Any
// other depth gives nothing, which read turns into kOfxStatErrImageFormat.
std::optional<SampleDepth> depthOf(std::string_view name) {
    if (name == kOfxBitDepthByte) return SampleDepth::Byte;
    if (name == kOfxBitDepthShort) return SampleDepth::Short;
    if (name == kOfxBitDepthFloat) return SampleDepth::Float;
    return std::nullopt;
}

// A pixel holds four equal channels, so 4, 8 and 16 bytes give 1, 2 and 4 per channel. read uses
// this as the alignment unit.
std::size_t channelBytes(SampleDepth depth) { return pixelBytes(depth) / 4; }

}  // namespace

std::size_t pixelBytes(SampleDepth depth) {
    switch (depth) {
        case SampleDepth::Byte: return 4;
        case SampleDepth::Short: return 8;
        case SampleDepth::Float: return 16;
    }
    // Reached only by a value outside the three enumerators; each of them returns inside the
    // switch.
    return 0;
}

FetchedImage::FetchedImage(const HostSuites& suites, OfxImageClipHandle clip, OfxTime time)
    : suites_(&suites) {
    OfxPropertySetHandle handle = nullptr;
    // The result goes through a local, so whatever a failed call leaves in it never reaches
    // handle_, and the destructor cannot release an image that was not obtained.
    if (clip != nullptr &&
        suites.imageEffect->clipGetImage(clip, time, nullptr, &handle) == kOfxStatOK) {
        handle_ = handle;
    }
}

FetchedImage::~FetchedImage() {
    // suites_ is a pointer to the caller's struct, not a copy, so it is dereferenced here at the
    // end of the object's life.
    if (handle_ != nullptr) suites_->imageEffect->clipReleaseImage(handle_);
}

OfxStatus FetchedImage::readPixels(ImagePixels& pixels) const {
    return read(pixels, Memory::kHost);
}

OfxStatus FetchedImage::readBuffer(ImagePixels& pixels) const {
    return read(pixels, Memory::kDeviceBuffer);
}

OfxStatus FetchedImage::read(ImagePixels& pixels, Memory memory) const {
    if (handle_ == nullptr) return kOfxStatFailed;
    const PropertySet image(*suites_->property, handle_);
    const std::optional<std::string_view> components =
        image.getString(kOfxImageEffectPropComponents);
    const std::optional<std::string_view> depthName =
        image.getString(kOfxImageEffectPropPixelDepth);
    const auto bounds = image.getInts<4>(kOfxImagePropBounds);
    const std::optional<int> rowBytes = image.getInt(kOfxImagePropRowBytes);
    const std::optional<void*> data = image.getPointer(kOfxImagePropData);
    // Must come before the optionals are dereferenced below. A data property that is present may
    // still hold a null pointer; that is judged later, once the size is known.
    if (!components || !depthName || !bounds || !rowBytes || !data) return kOfxStatFailed;
    const std::optional<SampleDepth> depth = depthOf(*depthName);
    if (*components != kOfxImageComponentRGBA || !depth) return kOfxStatErrImageFormat;

    const OfxRectI rect{(*bounds)[0], (*bounds)[1], (*bounds)[2], (*bounds)[3]};
    // Subtracted in 64 bits because the bounds may span more than an int: x1 = -2147483648 with x2
    // = 2147483647 gives 4294967295, which is then refused instead of overflowing.
    const std::int64_t width = std::int64_t{rect.x2} - rect.x1;
    const std::int64_t height = std::int64_t{rect.y2} - rect.y1;
    if (width < 0 || height < 0 || width > INT_MAX || height > INT_MAX) return kOfxStatFailed;
    const auto bytes = static_cast<std::int64_t>(pixelBytes(*depth));
    const auto channel = static_cast<std::int64_t>(channelBytes(*depth));
    // An image with no pixels skips these checks, so it is accepted with a null data pointer and
    // any row distance.
    if (width > 0 && height > 0) {
        // The distance is compared by size, as rows may run downwards: a Float image 13 pixels
        // wide needs 13 * 16 = 208 bytes, so -208 passes and 200 fails. Widening before llabs
        // keeps the most negative int representable.
        if (*data == nullptr || std::llabs(std::int64_t{*rowBytes}) < width * bytes) {
            return kOfxStatFailed;
        }
        // An aligned first pixel is not enough: Float rows 210 bytes apart would put the second
        // row 2 bytes off its 4-byte channels.
        if (*rowBytes % channel != 0) return kOfxStatFailed;
        if (memory == Memory::kDeviceBuffer) {
            // A handle, not an address: its pixels' alignment is the offsets'.
            if (*rowBytes < 0) return kOfxStatFailed;
        } else if (reinterpret_cast<std::uintptr_t>(*data) % static_cast<std::uintptr_t>(channel) !=
                   0) {
            return kOfxStatFailed;
        }
    }
    pixels = {static_cast<unsigned char*>(*data), rect, *rowBytes, *depth};
    return kOfxStatOK;
}
