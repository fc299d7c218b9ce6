/*
 * Parses the start of a DPX file and checks that the pixels each element claims end within the
 * file. readDpxHeader settles the byte order from the magic and turns the header into elements,
 * dpxElementBytes works out the bytes one takes, and checkDpxStructure compares offset plus size
 * with the file's length. A file without the magic gives nothing, while a broken one throws
 * Failure. Sizes stick at the largest 64-bit value instead of wrapping, so an absurd claim still
 * fails the comparison.
 */
#include "files/dpx_structure.h"

#include <array>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#include "base/cli_error.h"

namespace cli {
namespace {

// The generic file header (768 bytes) and the image information header (640), which holds
// the orientation, the size and up to eight elements of 72 bytes from byte 780.
constexpr std::size_t kHeaderBytes = 1408;
constexpr std::size_t kElementsOffset = 780;
constexpr std::size_t kElementBytes = 72;
// Eight elements end at byte 780 + 8 * 72 = 1356, inside the 1408 read, so holding the count to
// this keeps every element field within the buffer.
constexpr std::size_t kMaxElements = 8;
constexpr std::uint32_t kUndefined = 0xFFFFFFFFu;
constexpr std::uint64_t kWordBytes = 4;

// Reads unsigned fields in the file's byte order. It keeps a reference to the bytes, so it must
// not outlive the array, and offsets are not checked against the array's end.
class HeaderBytes {
public:
    HeaderBytes(const std::array<unsigned char, kHeaderBytes>& bytes, bool bigEndian)
        : bytes_(bytes), bigEndian_(bigEndian) {}

    std::uint32_t at(std::size_t offset, int count) const {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            // The most significant byte goes in first: 1920 is stored as 07 80 in a big-endian
            // file and as 80 07 in a little-endian one, where the index runs backwards.
            const int index = bigEndian_ ? i : count - 1 - i;
            value = value << 8 | bytes_[offset + static_cast<std::size_t>(index)];
        }
        return value;
    }
    std::uint32_t u32(std::size_t offset) const { return at(offset, 4); }
    std::uint32_t u16(std::size_t offset) const { return at(offset, 2); }
    unsigned u8(std::size_t offset) const { return bytes_[offset]; }

private:
    const std::array<unsigned char, kHeaderBytes>& bytes_;
    bool bigEndian_;
};

// The samples of a pixel, by the element's descriptor; one for those that name a single
// component and for the user-defined ones that say no more.
std::uint64_t componentsOf(unsigned descriptor) {
    switch (descriptor) {
        case 50:             // RGB
        case 101:            // CbYACrYA 4:2:2:4, three samples a pixel
        case 102: return 3;  // CbYCr 4:4:4
        case 51:             // RGBA
        case 52:             // ABGR
        case 103: return 4;  // CbYCrA 4:4:4:4
        case 100: return 2;  // CbYCrY 4:2:2
        default:
            if (descriptor >= 150 && descriptor <= 156) return descriptor - 148;  // 2 to 8
            return 1;
    }
}

Failure damaged(const std::filesystem::path& path, const std::string& why) {
    return Failure("cannot read " + quotedPath(path) + ": the DPX file is damaged: " + why);
}

// a * b + c, or the largest value where that overflows: a file holds far fewer bytes.
std::uint64_t saturated(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    // Dividing instead of multiplying keeps the test itself from overflowing, and a zero b must
    // skip the division.
    if (b != 0 && a > (kMost - c) / b) return kMost;
    return a * b + c;
}

std::string byteCount(std::uint64_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

std::optional<DpxHeader> readDpxHeader(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, kHeaderBytes> bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got < 4) return std::nullopt;
    const bool bigEndian = std::memcmp(bytes.data(), "SDPX", 4) == 0;
    if (!bigEndian && std::memcmp(bytes.data(), "XPDS", 4) != 0) return std::nullopt;
    // Only a file with the magic gets this far, so a short file of another kind is not called
    // damaged.
    if (got < kHeaderBytes) throw damaged(path, "its header is cut short");
    const HeaderBytes field(bytes, bigEndian);
    DpxHeader header;
    header.orientation = field.u16(kDpxOrientationOffset);
    const std::uint32_t elements = field.u16(kDpxOrientationOffset + 2);
    header.width = field.u32(kDpxOrientationOffset + 4);
    header.height = field.u32(kDpxOrientationOffset + 8);
    if (header.orientation > 7)
        throw damaged(path, "its orientation field holds " + std::to_string(header.orientation) +
                                ", where the format defines 0 to 7");
    if (elements < 1 || elements > kMaxElements)
        throw damaged(path, "it says it holds " + std::to_string(elements) +
                                " image elements, where the format holds 1 to 8");
    const std::uint32_t imageOffset = field.u32(4);
    for (std::size_t e = 0; e < elements; ++e) {
        const std::size_t at = kElementsOffset + e * kElementBytes;
        DpxElement element;
        element.descriptor = field.u8(at + 20);
        element.bits = field.u8(at + 23);
        element.packing = field.u16(at + 24);
        element.encoding = field.u16(at + 26);
        const std::uint32_t offset = field.u32(at + 28);
        // Only the first element falls back on the file's general pixel offset; a later one stays
        // undefined, and checkDpxStructure then skips its extent.
        element.dataOffset = offset == kUndefined && e == 0 ? imageOffset : offset;
        const std::uint32_t padding = field.u32(at + 32);
        element.lineEndPadding = padding == kUndefined ? 0 : padding;
        header.elements.push_back(element);
    }
    return header;
}

std::optional<std::uint64_t> dpxElementBytes(const DpxHeader& header, const DpxElement& element) {
    const std::uint64_t samples = saturated(header.width, componentsOf(element.descriptor), 0);
    // Rounds up to whole 32-bit words: 33 bits take 8 bytes.
    const auto words = [](std::uint64_t bits) { return (bits + 31) / 32 * kWordBytes; };
    std::uint64_t row = 0;
    switch (element.bits) {
        case 1: row = words(samples); break;
        case 8: row = samples; break;
        case 10:
            // Packing 0 runs samples on across words, any other value puts three in each word: a
            // row of 1920 RGB pixels, 5760 samples, takes 57600 bits or 7200 bytes in the first
            // case and 1920 words or 7680 bytes in the second.
            row = element.packing == 0 ? words(saturated(samples, 10, 0))
                                       : (samples + 2) / 3 * kWordBytes;
            break;
        // Outside packing 0, a 12-bit sample takes two bytes of its own.
        case 12: row = element.packing == 0 ? words(saturated(samples, 12, 0)) : samples * 2; break;
        case 16: row = samples * 2; break;
        case 32: row = samples * 4; break;
        case 64: row = samples * 8; break;
        default: return std::nullopt;
    }
    // With no rows, height - 1 below would wrap to a huge count.
    if (header.height == 0) return 0;
    // The last row needs no padding after it.
    return saturated(header.height - 1, row + element.lineEndPadding, row);
}

std::optional<DpxHeader> checkDpxStructure(const std::filesystem::path& path) {
    const std::optional<DpxHeader> header = readDpxHeader(path);
    if (!header) return header;
    std::error_code error;
    const std::uint64_t fileBytes = std::filesystem::file_size(path, error);
    if (error) throw damaged(path, error.message());
    for (std::size_t e = 0; e < header->elements.size(); ++e) {
        const DpxElement& element = header->elements[e];
        const std::string which = header->elements.size() == 1
                                      ? std::string("its pixels")
                                      : "the pixels of element " + std::to_string(e);
        const std::optional<std::uint64_t> bytes = dpxElementBytes(*header, element);
        if (!bytes)
            throw damaged(path, which + " are of " + std::to_string(element.bits) +
                                    "-bit samples, where the format holds 1, 8, 10, 12, 16, " +
                                    "32 and 64 bits");
        // Run-length encoding is a valid choice, so the file is refused without being called
        // damaged. This has to come before the general test, which would catch 1 as well.
        if (element.encoding == 1)
            throw Failure("cannot read " + quotedPath(path) + ": " + which +
                          " are run-length encoded, which the DPX reader does not decode");
        if (element.encoding != 0)
            throw damaged(path, which + " are in encoding " + std::to_string(element.encoding) +
                                    ", where the format defines 0 (none) and 1 (run-length)");
        // Without an offset there is no end to compare, but the depth and encoding have been
        // checked by now.
        if (element.dataOffset == kUndefined) continue;
        // A factor of 1 makes this a saturating addition: 8294400 bytes from byte 8192 end at
        // 8302592, and a file of exactly that length passes.
        const std::uint64_t end = saturated(1, *bytes, element.dataOffset);
        if (end > fileBytes)
            throw Failure("cannot read " + quotedPath(path) +
                          ": the DPX file is cut short: " + which + " (" +
                          std::to_string(header->width) + "x" + std::to_string(header->height) +
                          ", " + std::to_string(element.bits) + "-bit) take " + byteCount(*bytes) +
                          " from byte " + std::to_string(element.dataOffset) + ", to byte " +
                          std::to_string(end) + ", but the file holds " + byteCount(fileBytes));
    }
    return header;
}

}  // namespace cli
