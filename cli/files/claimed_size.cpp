#include "files/claimed_size.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "base/cli_error.h"
#include "files/output_format.h"

namespace cli {
namespace {

// The most output bytes that one byte of each compression ever gives: deflate's longest match
// (258 bytes) takes at least two bits; LZW's longest string (at most 4096 bytes) a code of at
// least nine bits; PackBits and OpenEXR's RLE repeat a byte up to 128 times for two bytes;
// PXR24 deflates three bytes of each four-byte float; B44 keeps a 4 x 4 block of half samples
// (32 bytes) in no fewer than 3.
constexpr std::uint64_t kDeflateRatio = 1032;
constexpr std::uint64_t kLzwRatio = 4096 * 8 / 9 + 1;
constexpr std::uint64_t kRunLengthRatio = 64;
constexpr std::uint64_t kPxr24Ratio = kDeflateRatio * 4 / 3 + 1;
constexpr std::uint64_t kB44Ratio = 11;

std::optional<std::uint64_t> tiffRatio(int compression) {
    switch (compression) {
        case 1: return 1;          // none
        case 5: return kLzwRatio;  // LZW
        case 8:
        case 32946: return kDeflateRatio;    // deflate, old-style deflate
        case 32773: return kRunLengthRatio;  // PackBits
        default: return std::nullopt;
    }
}

std::optional<std::uint64_t> exrRatio(std::string_view compression) {
    if (compression == "none") return 1;
    if (compression == "rle") return kRunLengthRatio;
    if (compression == "zip" || compression == "zips") return kDeflateRatio;
    if (compression == "pxr24") return kPxr24Ratio;
    if (compression == "b44" || compression == "b44a") return kB44Ratio;
    return std::nullopt;
}

std::optional<std::uint64_t> densestRatio(const StoredImage& image) {
    const OutputFormat* format = knownFormat(image.format);
    switch (format != nullptr ? format->packing : Packing::kUnbounded) {
        case Packing::kDeflate: return kDeflateRatio;
        case Packing::kTiffTag: return tiffRatio(image.tiffCompression);
        case Packing::kExrMethod: return exrRatio(image.compression);
        case Packing::kUnbounded: break;
    }
    return std::nullopt;
}

unsigned smallestSampleBits(const OIIO::ImageSpec& spec) {
    std::size_t bytes = spec.format.size();
    for (const OIIO::TypeDesc& channel : spec.channelformats)
        bytes = std::min(bytes, channel.size());
    const int bits = spec.get_int_attribute("oiio:BitsPerSample", 0);
    if (bits > 0 && static_cast<std::size_t>(bits) < bytes * 8) return static_cast<unsigned>(bits);
    return static_cast<unsigned>(std::max<std::size_t>(bytes, 1) * 8);
}

std::string byteCount(std::uint64_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

std::optional<std::uint64_t> leastStoredBytes(const StoredImage& image) {
    const std::optional<std::uint64_t> ratio = densestRatio(image);
    if (!ratio) return std::nullopt;
    // Sizes are at most kMaxLayerSize a side and samples 64 bits: no overflow.
    const std::uint64_t rowBytes = (image.width * image.bitsPerSample + 7) / 8;
    return rowBytes * image.height / *ratio;
}

void checkClaimedSize(const std::filesystem::path& path, std::string_view format,
                      std::span<const OIIO::ImageSpec> subimages) {
    std::error_code error;
    const std::uintmax_t fileBytes = std::filesystem::file_size(path, error);
    if (error) return;  // the reader reports an unreadable file in its own words
    std::uint64_t needed = 0;
    for (const OIIO::ImageSpec& spec : subimages) {
        if (spec.width <= 0 || spec.height <= 0) continue;
        const std::string compression = spec.get_string_attribute("compression");
        const StoredImage image{format,
                                compression,
                                spec.get_int_attribute("tiff:Compression", 0),
                                static_cast<std::uint64_t>(spec.width),
                                static_cast<std::uint64_t>(spec.height),
                                smallestSampleBits(spec)};
        needed += leastStoredBytes(image).value_or(0);
        if (needed > fileBytes)
            throw Failure("cannot read " + quotedPath(path) + ": the file claims " +
                          std::to_string(spec.width) + "x" + std::to_string(spec.height) +
                          " pixels, which need at least " + byteCount(needed) + ", but it holds " +
                          byteCount(fileBytes));
    }
}

}  // namespace cli
