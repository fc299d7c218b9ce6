/*
 * Builds the fixed-size name field in memory and writes it over the one in a finished DPX header,
 * after checking the file's first four bytes.
 */
#include "files/dpx_file_name.h"

#include <algorithm>
#include <cstring>

namespace cli {
namespace {

// A DPX file's first bytes: "SDPX" written big-endian, "XPDS" little-endian.
bool isDpxMagic(const char (&magic)[4]) {
    return std::memcmp(magic, "SDPX", 4) == 0 || std::memcmp(magic, "XPDS", 4) == 0;
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::array<char, kDpxFileNameBytes> dpxFileNameField(std::string_view name) {
    std::size_t length = std::min(name.size(), kDpxFileNameBytes - 1);
    // name[length] is the first byte dropped; while it continues a character, the cut moves back.
    // A two-byte character at bytes 98 and 99 is thus left out whole, giving length 98.
    if (length < name.size())
        while (length > 0 && isUtf8Continuation(name[length])) --length;
    std::array<char, kDpxFileNameBytes> field{};
    std::copy_n(name.begin(), length, field.begin());
    return field;
}

bool recordDpxFileName(OIIO::Filesystem::IOProxy& file, std::string_view name) {
    char magic[4];
    if (file.pread(magic, sizeof magic, 0) != sizeof magic || !isDpxMagic(magic)) return false;
    const std::array<char, kDpxFileNameBytes> field = dpxFileNameField(name);
    return file.pwrite(field.data(), field.size(), kDpxFileNameOffset) == field.size();
}

}  // namespace cli
