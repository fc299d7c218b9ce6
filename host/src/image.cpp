/*
 * Owns the pixel memory behind an effect world and keeps the world record in step with it. A new
 * image has its sizes checked, gets zeroed rows that may end in padding, and is then bound to them
 * by pointing the record's data at its storage; copies, moves and emptying end in the same binding
 * step. Row access starts from that pointer, and filling, checking, comparing and cropping go row
 * by row through it. Images without pixels have null data, so those loops test for emptiness
 * first.
 */
#include "pqhost/image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pqhost {

namespace {

constexpr A_long kRowPaddingAlignment = 4;  // keeps every channel of every depth aligned

// Large images come from the system as pages not yet there, and the effect's threads, each
// writing rows of its own, would fault them in one by one, contending for the locks of the
// page tables their rows share. Asking for all of them at once costs a fraction of that.
constexpr std::size_t kPopulatedBytes = std::size_t{4} << 20;

void populate(std::byte* bytes, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
    if (size < kPopulatedBytes) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start, so the range shrinks inward to whole pages: with
    // 4096-byte pages, a buffer at 0x1010 starts at 0x2000. The partial pages at either end come
    // on first use. Populating leaves contents unchanged, so calloc's zeros survive.
    const auto first = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(bytes) + size) / page * page;
    // Only advice: where the kernel declines, the pages come on first use as before.
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else  // the pages come on first use
    (void)bytes;
    (void)size;
#endif
}

std::size_t checkedRowbytes(Depth depth, A_long width, A_long rowPadding) {
    // Computed in 64 bits so that the limit can be tested before narrowing: 134217728 pixels of 16
    // bytes make 2147483648, one more than a 32-bit rowbytes holds. Width and padding must already
    // be known to be non-negative, since the result is cast to an unsigned type.
    const auto bytes =
        static_cast<std::int64_t>(width) * static_cast<std::int64_t>(pixelSize(depth)) + rowPadding;
    if (bytes > std::numeric_limits<A_long>::max()) {
        throw std::length_error("image row too large for a 32-bit rowbytes");
    }
    return static_cast<std::size_t>(bytes);
}

}  // namespace

ImageAllocationFailure::ImageAllocationFailure(A_long width, A_long height, Depth depth,
                                               std::size_t bytes) {
    // The largest unit that leaves a whole number in front: "3.8 GiB", "45.8 MiB".
    const char* const units[] = {"bytes", "KiB", "MiB", "GiB"};
    double size = static_cast<double>(bytes);
    std::size_t unit = 0;
    // 4096000000 bytes go through 4000000 KiB and 3906.25 MiB to "3.8 GiB". GiB is the last unit,
    // so larger sizes just grow in front of it.
    while (size >= 1024.0 && unit + 1 < std::size(units)) {
        size /= 1024.0;
        ++unit;
    }
    char text[128];
    std::snprintf(text, sizeof text,
                  unit == 0 ? "a %dx%d image of %d-bit channels needs %.0f %s"
                            : "a %dx%d image of %d-bit channels needs %.1f %s",
                  width, height, bitsPerChannel(depth), size, units[unit]);
    message_ = std::string("out of memory: ") + text;
}

Image::Image() : Image(Depth::k8, 0, 0) {}

void Image::FreeBytes::operator()(std::byte* bytes) const { std::free(bytes); }

// `bytes` must not be zero, because calloc may answer null for that and it would be reported as
// out of memory. Both callers allocate only for images that have pixels.
Image::Storage Image::allocate(A_long width, A_long height, Depth depth, std::size_t bytes) {
    auto* pixels = static_cast<std::byte*>(std::calloc(bytes, 1));
    if (pixels == nullptr) {
        throw ImageAllocationFailure(width, height, depth, bytes);
    }
    populate(pixels, bytes);
    return Storage(pixels);
}

Image::Image(Depth depth, A_long width, A_long height, A_long rowPadding)
    : depth_(depth), rowPadding_(rowPadding) {
    if (width < 0 || height < 0) {
        throw std::invalid_argument("image size must not be negative");
    }
    if (rowPadding < 0 || rowPadding % kRowPaddingAlignment != 0) {
        throw std::invalid_argument("row padding must be a non-negative multiple of 4");
    }
    const std::size_t rowbytes = checkedRowbytes(depth, width, rowPadding);
    world_.world_flags = depth == Depth::k16 ? PF_WorldFlag_DEEP : 0;
    world_.rowbytes = static_cast<A_long>(rowbytes);
    world_.width = width;
    world_.height = height;
    world_.extent_hint = PF_LRect{0, 0, width, height};
    if (width > 0 && height > 0) {
        const auto rows = static_cast<std::size_t>(height);
        // Division tests the product without wrapping. Both factors fit in 31 bits, so this can
        // fail only where size_t is narrower than 64 bits.
        if (rowbytes > std::numeric_limits<std::size_t>::max() / rows) {
            throw std::length_error("image too large");
        }
        storageBytes_ = rowbytes * rows;
        storage_ = allocate(width, height, depth, storageBytes_);
    }
    rebind();
}

// The copied record still points at the other image's pixels until rebind. The memcpy takes whole
// rows, so padding bytes are copied too.
Image::Image(const Image& other)
    : depth_(other.depth_),
      rowPadding_(other.rowPadding_),
      storage_(other.storage_ ? allocate(other.world_.width, other.world_.height, other.depth_,
                                         other.storageBytes_)
                              : nullptr),
      storageBytes_(other.storageBytes_),
      world_(other.world_) {
    if (storage_) std::memcpy(storage_.get(), other.storage_.get(), storageBytes_);
    rebind();
}

Image& Image::operator=(const Image& other) {
    if (this != &other) {
        // The allocation happens in the temporary; if it throws, this image is unchanged.
        Image copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The pixels keep their address, so pointers into them stay valid but now belong to the new image.
Image::Image(Image&& other) noexcept
    : depth_(other.depth_),
      rowPadding_(other.rowPadding_),
      storage_(std::move(other.storage_)),
      storageBytes_(other.storageBytes_),
      world_(other.world_) {
    rebind();
    other.makeEmpty();
}

Image& Image::operator=(Image&& other) noexcept {
    // Without this test a self-move would end in makeEmpty and lose the pixels.
    if (this != &other) {
        depth_ = other.depth_;
        rowPadding_ = other.rowPadding_;
        storage_ = std::move(other.storage_);
        storageBytes_ = other.storageBytes_;
        world_ = other.world_;
        rebind();
        other.makeEmpty();
    }
    return *this;
}

void Image::makeEmpty() noexcept {
    storage_.reset();
    storageBytes_ = 0;
    depth_ = Depth::k8;
    world_ = PF_EffectWorld{};
    // The padding setting survives, so rowbytes equals what the constructor gives for zero width.
    world_.rowbytes = rowPadding_;
    rebind();
}

void Image::rebind() {
    world_.data = storage_ ? reinterpret_cast<PF_PixelPtr>(storage_.get()) : nullptr;
}

std::byte* Image::rowBytes(A_long y) const {
    auto* base = reinterpret_cast<std::byte*>(world_.data);
    if (base == nullptr) {
        return nullptr;  // a zero-sized image has rows of no pixels and no storage
    }
    // Widened before multiplying: row 40000 at 64000 bytes per row lies 2560000000 bytes in,
    // beyond 32 bits. `y` is not range-checked.
    return base + static_cast<std::ptrdiff_t>(y) * world_.rowbytes;
}

void Image::setOrigin(A_long x, A_long y) {
    world_.origin_x = x;
    world_.origin_y = y;
}

void Image::setExtentHint(const PF_LRect& rect) { world_.extent_hint = rect; }

void Image::fillSentinel() {
    withPixelType(depth_, [this](auto pixel) { fill(sentinelPixel<decltype(pixel)>()); });
    const std::size_t pixelBytes = static_cast<std::size_t>(width()) * pixelSize(depth_);
    // An image of zero width can still have a positive height; its rows are null and must not be
    // offset.
    for (A_long y = 0; !empty() && y < height(); ++y) {
        std::fill_n(rowBytes(y) + pixelBytes, rowPadding_, kPaddingSentinel);
    }
}

// Meaningful only after fillSentinel, since fresh padding is zeroed. True when there is no padding
// or no pixels.
bool Image::paddingIntact() const {
    const std::size_t pixelBytes = static_cast<std::size_t>(width()) * pixelSize(depth_);
    for (A_long y = 0; !empty() && y < height(); ++y) {
        const std::byte* padding = rowBytes(y) + pixelBytes;
        if (std::any_of(padding, padding + rowPadding_,
                        [](std::byte b) { return b != kPaddingSentinel; })) {
            return false;
        }
    }
    return true;
}

// Compares bytes, so 0.0 and -0.0 differ in float images. Padding, origin and extent hint are
// ignored.
bool Image::samePixels(const Image& other) const {
    if (depth_ != other.depth_ || width() != other.width() || height() != other.height()) {
        return false;
    }
    if (empty()) {
        return true;  // no rows to address: data is null
    }
    const std::size_t bytes = static_cast<std::size_t>(width()) * pixelSize(depth_);
    for (A_long y = 0; y < height(); ++y) {
        if (std::memcmp(rowBytes(y), other.rowBytes(y), bytes) != 0) {
            return false;
        }
    }
    return true;
}

Image Image::crop(const PF_LRect& rect) const {
    const A_long left = std::clamp(rect.left, A_long{0}, width());
    const A_long top = std::clamp(rect.top, A_long{0}, height());
    // Clamping from `left` turns an inverted rectangle into an empty crop instead of a negative
    // size, which the constructor rejects. On a 100x50 image, left -10, top 20, right 30, bottom
    // 80 becomes 0, 20, 30, 50: a 30x30 crop whose origin moves by (0, 20).
    const A_long right = std::clamp(rect.right, left, width());
    const A_long bottom = std::clamp(rect.bottom, top, height());
    Image result(depth_, right - left, bottom - top, rowPadding_);
    const std::size_t bytes = static_cast<std::size_t>(result.width()) * pixelSize(depth_);
    const std::size_t offset = static_cast<std::size_t>(left) * pixelSize(depth_);
    for (A_long y = 0; !result.empty() && y < result.height(); ++y) {
        std::memcpy(result.rowBytes(y), rowBytes(top + y) + offset, bytes);
    }
    result.setOrigin(world_.origin_x + left, world_.origin_y + top);
    return result;
}

}  // namespace pqhost
