/*
 * Copies out a TIFF's raw XMP packet through libtiff. The four signature bytes are checked before
 * libtiff opens the file, and its error and warning messages are silenced, so a failed open ends
 * quietly as an empty result.
 */
#include "files/tiff_xmp.h"

#include <tiffio.h>

#include <array>
#include <cstdarg>
#include <cstdint>
#include <fstream>

namespace cli {
namespace {

// Returning 1 marks the message as handled, so libtiff does not pass it on to its global handlers.
int ignore(TIFF*, void*, const char*, const char*, va_list) { return 1; }

bool startsTiff(const std::filesystem::path& path) {
    std::array<char, 4> magic{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(magic.data(), magic.size())) return false;
    const std::string_view start(magic.data(), magic.size());
    // The length is given because a plain literal would end at the zero byte.
    return start == std::string_view("II*\0", 4) || start == std::string_view("MM\0*", 4) ||
           start == std::string_view("II+\0", 4) || start == std::string_view("MM\0+", 4);
}

}  // namespace

std::optional<std::string> readTiffXmp(const std::filesystem::path& path) {
    if (!startsTiff(path)) return std::nullopt;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, ignore, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignore, nullptr);
    TIFF* tif = TIFFOpenExt(path.c_str(), "rm", options);
    TIFFOpenOptionsFree(options);
    if (tif == nullptr) return std::nullopt;
    std::uint32_t size = 0;
    const char* packet = nullptr;
    std::optional<std::string> xmp;
    // The packet's memory belongs to the handle, so it is copied before TIFFClose.
    if (TIFFGetField(tif, TIFFTAG_XMLPACKET, &size, &packet) == 1 && packet != nullptr && size > 0)
        xmp.emplace(packet, size);
    TIFFClose(tif);
    return xmp;
}

}  // namespace cli
