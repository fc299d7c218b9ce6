/*
 * Walks a WebP file's RIFF chunks by their headers until one matches a fourcc. The spec is filled
 * from that walk for the colour profile and XMP and from readRawExif for EXIF, and whatever is not
 * found adds nothing to it.
 */
#include "files/webp_chunks.h"

#include <OpenImageIO/tiffutils.h>

#include <cstdint>
#include <fstream>

#include "files/raw_exif.h"

namespace cli {
namespace {

std::uint32_t littleEndian(const char* bytes) {
    std::uint32_t value = 0;
    // Bytes 2C 01 00 00 give 300; the cast keeps bytes above 7F from being sign-extended.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

}  // namespace

std::optional<std::string> readWebpChunk(const std::filesystem::path& path,
                                         std::string_view fourcc) {
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::string_view(riff, 4) != "RIFF" ||
        std::string_view(riff + 8, 4) != "WEBP")
        return std::nullopt;
    std::uintmax_t at = 12;
    for (;;) {
        char header[8];
        if (!in.read(header, 8)) return std::nullopt;
        at += 8;
        const std::uint32_t size = littleEndian(header + 4);
        // The header was read in full, so the subtraction does not wrap, and a size larger than
        // what remains is refused before a buffer that long is allocated.
        if (size > fileSize - at) return std::nullopt;
        if (std::string_view(header, 4) == fourcc) {
            std::string payload(size, '\0');
            if (!in.read(payload.data(), static_cast<std::streamsize>(size))) return std::nullopt;
            return payload;
        }
        // A first chunk of 5 bytes has its payload at 20, so the next header is at 26.
        at += size + (size & 1u);  // chunks are padded to even sizes
        if (!in.seekg(static_cast<std::streamoff>(at))) return std::nullopt;
    }
}

void describeWebpMetadata(const std::filesystem::path& path, OIIO::ImageSpec& spec) {
    if (const std::optional<std::string> profile = readWebpChunk(path, "ICCP"))
        spec.attribute("ICCProfile",
                       OIIO::TypeDesc(OIIO::TypeDesc::UINT8, static_cast<int>(profile->size())),
                       profile->data());
    if (const std::optional<std::string> exif = readRawExif(path)) OIIO::decode_exif(*exif, spec);
    if (const std::optional<std::string> xmp = readWebpChunk(path, "XMP "))
        OIIO::decode_xmp(*xmp, spec);
}

}  // namespace cli
