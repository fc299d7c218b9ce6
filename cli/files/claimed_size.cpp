#include "files/claimed_size.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <limits>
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

// The formats the tool only reads, at the densest of their encodings: BMP's run-length rows
// repeat a pixel up to 255 times for two bytes; Targa's, a pixel of at least a byte up to 128
// times for a count byte and the pixel; SGI's, IFF's and RLA's runs, as PackBits, and
// Radiance HDR's run-length rows 127 samples for two bytes; a Photoshop file's layers may be
// deflated, an icon's images PNG, and a zfile is gzip; GIF's LZW codes give at most 4096
// bytes for twelve bits once its table is full (as TIFF's bound for nine, with room to
// spare); a Softimage run's 16-bit count repeats a pixel of at least three bytes for four;
// DDS's blocks keep 16 pixels in 8 bytes. The uncompressed ones (PNM, Cineon, FITS; BMP and
// Targa without runs) hold every sample.
constexpr std::uint64_t kBmpRunRatio = (255 + 1) / 2;
constexpr std::uint64_t kTargaRunRatio = 128 / 2;
constexpr std::uint64_t kSoftimageRunRatio = 65535 / 4 + 1;
constexpr std::uint64_t kDdsBlockRatio = 2;

std::optional<std::uint64_t> readOnlyRatio(const StoredImage& image) {
    const std::string_view f = image.format;
    const bool runs = image.compression == "rle";
    if (f == "bmp") return runs ? kBmpRunRatio : 1;
    if (f == "targa") return runs ? kTargaRunRatio : 1;
    if (f == "pnm" || f == "cineon" || f == "fits") return 1;
    if (f == "sgi" || f == "iff" || f == "rla" || f == "hdr") return kRunLengthRatio;
    if (f == "psd" || f == "ico" || f == "zfile") return kDeflateRatio;
    if (f == "gif") return kLzwRatio;
    if (f == "softimage") return kSoftimageRunRatio;
    if (f == "dds") return kDdsBlockRatio;
    return std::nullopt;
}

std::optional<std::uint64_t> densestRatio(const StoredImage& image) {
    const OutputFormat* format = knownFormat(image.format);
    if (format == nullptr) return readOnlyRatio(image);
    switch (format->packing) {
        case Packing::kDeflate: return kDeflateRatio;
        case Packing::kTiffTag: return tiffRatio(image.tiffCompression);
        case Packing::kExrMethod: return exrRatio(image.compression);
        case Packing::kUnbounded: break;
    }
    return std::nullopt;
}

// A file's first bytes, enough for a BMP's information header and a GIF's logical screen.
using FileStart = std::array<unsigned char, 34>;

std::optional<FileStart> readFileStart(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    FileStart bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

std::uint32_t littleEndian(const FileStart& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Whether a BMP file's rows are run-length encoded (BI_RLE8, BI_RLE4), which its reader does
// not say: the compression field of an information header of 40 bytes or more.
bool bmpRunLength(const std::optional<FileStart>& bytes) {
    if (!bytes || (*bytes)[0] != 'B' || (*bytes)[1] != 'M' || littleEndian(*bytes, 14, 4) < 40)
        return false;
    const std::uint32_t compression = littleEndian(*bytes, 30, 4);
    return compression == 1 || compression == 2;
}

// What a file whose reader takes memory for its pixels as it opens it claims, by its own
// header: a BMP of run-length rows, which the reader decodes whole then, and a GIF, whose
// reader makes its canvas, the logical screen.
struct OpeningClaim {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t ratio = 1;
};

std::optional<OpeningClaim> openingClaim(const std::filesystem::path& path) {
    const std::optional<FileStart> bytes = readFileStart(path);
    if (!bytes) return std::nullopt;
    if (std::memcmp(bytes->data(), "GIF87a", 6) == 0 ||
        std::memcmp(bytes->data(), "GIF89a", 6) == 0)
        return OpeningClaim{littleEndian(*bytes, 6, 2), littleEndian(*bytes, 8, 2), kLzwRatio};
    if (!bmpRunLength(bytes)) return std::nullopt;
    // The height is negative for rows stored from the top down.
    const auto height = static_cast<std::int32_t>(littleEndian(*bytes, 22, 4));
    return OpeningClaim{
        littleEndian(*bytes, 18, 4),
        height < 0 ? 0u - static_cast<std::uint64_t>(height) : static_cast<std::uint64_t>(height),
        kBmpRunRatio};
}

std::string byteCount(std::uint64_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

Failure claimFailure(const std::filesystem::path& path, std::uint64_t width, std::uint64_t height,
                     std::uint64_t needed, std::uint64_t fileBytes) {
    return Failure("cannot read " + quotedPath(path) + ": the file claims " +
                   std::to_string(width) + "x" + std::to_string(height) +
                   " pixels, which need at least " + byteCount(needed) + ", but it holds " +
                   byteCount(fileBytes));
}

unsigned smallestSampleBits(std::string_view format, const OIIO::ImageSpec& spec) {
    if (format == "hdr") return 8;  // RGBE: a byte a channel, read as float
    std::size_t bytes = spec.format.size();
    for (const OIIO::TypeDesc& channel : spec.channelformats)
        bytes = std::min(bytes, channel.size());
    const int bits = spec.get_int_attribute("oiio:BitsPerSample", 0);
    if (bits > 0 && static_cast<std::size_t>(bits) < bytes * 8) return static_cast<unsigned>(bits);
    return static_cast<unsigned>(std::max<std::size_t>(bytes, 1) * 8);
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
        const std::string compression = format == "bmp" && bmpRunLength(readFileStart(path))
                                            ? std::string("rle")
                                            : std::string(spec.get_string_attribute("compression"));
        const StoredImage image{format,
                                compression,
                                spec.get_int_attribute("tiff:Compression", 0),
                                static_cast<std::uint64_t>(spec.width),
                                static_cast<std::uint64_t>(spec.height),
                                smallestSampleBits(format, spec)};
        needed += leastStoredBytes(image).value_or(0);
        if (needed > fileBytes)
            throw claimFailure(path, image.width, image.height, needed, fileBytes);
    }
}

void checkClaimBeforeOpening(const std::filesystem::path& path) {
    const std::optional<OpeningClaim> claim = openingClaim(path);
    if (!claim) return;
    std::error_code error;
    const std::uintmax_t fileBytes = std::filesystem::file_size(path, error);
    if (error) return;
    // Sides up to 2^32, unchecked yet: the product of the two may not fit in 64 bits.
    const long double needed = static_cast<long double>(claim->width) *
                               static_cast<long double>(claim->height) /
                               static_cast<long double>(claim->ratio);
    if (needed > static_cast<long double>(fileBytes))
        throw claimFailure(path, claim->width, claim->height,
                           needed < 0x1p63L ? static_cast<std::uint64_t>(needed)
                                            : std::numeric_limits<std::uint64_t>::max(),
                           fileBytes);
}

}  // namespace cli
