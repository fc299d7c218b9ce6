/*
 * Walks a PNG chunk by chunk from the signature to IEND, taking each length, type, data and CRC in
 * turn. Each chunk is read whole into one reused buffer and its CRC compared before the next
 * header is read. The first chunk that fails ends the walk with a Failure, and bytes after IEND
 * are not looked at.
 */
#include "files/png_structure.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "base/cli_error.h"

namespace cli {
namespace {

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

}  // namespace

PngKind checkPngStructure(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 8> signature{};
    if (!in.read(reinterpret_cast<char*>(signature.data()), signature.size()) ||
        signature != kSignature)
        return PngKind::kNotPng;
    const auto fail = [&](const std::string& why) {
        return Failure("cannot read " + quotedPath(path) + ": " + why);
    };
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::uintmax_t at = signature.size();
    std::vector<unsigned char> data;
    PngKind kind = PngKind::kStill;
    for (;;) {
        std::array<unsigned char, 8> header{};
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
            throw fail("the PNG file is cut short (no IEND chunk)");
        const std::uint32_t length = bigEndian(header.data());
        std::string type(reinterpret_cast<const char*>(header.data() + 4), 4);
        // Keeps the error messages printable; the CRC below is taken from the raw header, so the
        // replacement cannot change its result.
        for (char& c : type)
            if (!std::isalpha(static_cast<unsigned char>(c))) c = '?';
        at += header.size();
        // The 4 is the CRC. Tested before the buffer grows, so a false length cannot ask for
        // gigabytes: with 100 bytes in the file and 41 behind us, a length of 60 needs 64 where 59
        // remain.
        if (error || std::uintmax_t{length} + 4u > size - std::min(at, size))
            throw fail("the PNG file is cut short in its '" + type + "' chunk");
        at += std::uintmax_t{length} + 4u;
        data.resize(length + 4u);
        if (!in.read(reinterpret_cast<char*>(data.data()),
                     static_cast<std::streamsize>(data.size())))
            throw fail("the PNG file is cut short in its '" + type + "' chunk");
        // PNG's CRC-32 (ISO 3309) is zlib's, which computes it several bytes at a time.
        uLong crc = crc32_z(0, header.data() + 4, 4);
        if (length > 0) crc = crc32_z(crc, data.data(), length);
        if (crc != bigEndian(data.data() + length))
            throw fail("the PNG chunk '" + type + "' is damaged (its checksum is wrong)");
        // Only noted: the walk goes on, so damage after acTL still throws.
        if (type == "acTL") kind = PngKind::kAnimated;
        if (type == "IEND") return kind;
    }
}

}  // namespace cli
