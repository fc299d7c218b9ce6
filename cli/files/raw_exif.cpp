/*
 * Finds the EXIF block in a JPEG, PNG or WebP file and edits such a block for an image already
 * turned upright. readRawExif tells the container by its first bytes and hands the open stream to
 * that format's walk, which relies on standing just past the signature. Whatever is found goes
 * through exifBlock, so a returned block starts with its TIFF header. uprightExif then patches the
 * bytes in place through FirstDirectory, never changing the block's length, so the offsets inside
 * it stay valid.
 */
#include "files/raw_exif.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <utility>

#include "files/jpeg_markers.h"
#include "files/webp_chunks.h"

namespace cli {
namespace {

using namespace jpeg;  // the markers
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kXResolutionTag = 0x011A;
constexpr std::uint16_t kYResolutionTag = 0x011B;
constexpr std::uint16_t kShortType = 3;
constexpr std::uint16_t kRationalType = 5;
constexpr std::size_t kEntryBytes = 12;
constexpr std::size_t kRationalBytes = 8;

// The TIFF header in either byte order. The lengths are explicit because a plain literal would end
// at its zero byte.
bool startsAsExif(std::string_view block) {
    return block.starts_with(std::string_view("II*\0", 4)) ||
           block.starts_with(std::string_view("MM\0*", 4));
}

// Offsets in the block count from the TIFF header, so a prefix left in front would shift them all.
std::optional<std::string> exifBlock(std::string payload) {
    if (payload.starts_with(kExifPrefix)) payload.erase(0, kExifPrefix.size());
    if (!startsAsExif(payload)) return std::nullopt;
    return payload;
}

// Reads `size` bytes at the stream's position, where the file holds them.
std::optional<std::string> readBytes(std::ifstream& in, std::uintmax_t size,
                                     std::uintmax_t fileSize) {
    const auto at = static_cast<std::uintmax_t>(in.tellg());
    // Checked before the allocation, and the size first so the subtraction cannot wrap. A failed
    // tellg gives -1, which becomes a huge position and is turned away here too.
    if (size > fileSize || at > fileSize - size) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

std::uint32_t bigEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    // Without the cast a byte such as 0xFF could be sign-extended and overwrite the bits already
    // gathered.
    for (const char c : bytes) value = value << 8 | static_cast<unsigned char>(c);
    return value;
}

std::uint32_t littleEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (auto c = bytes.rbegin(); c != bytes.rend(); ++c)
        value = value << 8 | static_cast<unsigned char>(*c);
    return value;
}

// The segments of a JPEG's header up to its first scan: the payload of the first APP1
// segment that holds EXIF.
std::optional<std::string> jpegExif(std::ifstream& in, std::uintmax_t fileSize) {
    for (;;) {
        char marker[2];
        if (!in.read(marker, 2) || static_cast<unsigned char>(marker[0]) != kMarker)
            return std::nullopt;
        const auto kind = static_cast<unsigned char>(marker[1]);
        if (kind == kMarker) {  // a fill byte before the marker
            // In FF FF E1 the second FF may begin the real marker, so it is read again as the
            // first byte of the next pair.
            in.seekg(-1, std::ios::cur);
            continue;
        }
        if (kind == kStartOfScan || kind == kEndOfImage) return std::nullopt;
        char length[2];
        if (!in.read(length, 2)) return std::nullopt;
        const std::uint32_t size = bigEndian(std::string_view(length, 2));
        // The length counts its own two bytes; a smaller one would wrap in the subtraction below.
        if (size < 2) return std::nullopt;
        std::optional<std::string> payload = readBytes(in, size - 2, fileSize);
        if (!payload) return std::nullopt;
        // APP1 also carries XMP, so the prefix decides. The first segment that has it ends the
        // search, even if no TIFF header follows.
        if (kind == kApp1 && payload->starts_with(kExifPrefix)) return exifBlock(*payload);
    }
}

// A PNG's chunks up to IEND: the data of its eXIf chunk.
std::optional<std::string> pngExif(std::ifstream& in, std::uintmax_t fileSize) {
    for (;;) {
        char header[8];
        if (!in.read(header, 8)) return std::nullopt;
        const std::uint32_t size = bigEndian(std::string_view(header, 4));
        const std::string_view type(header + 4, 4);
        if (type == "IEND") return std::nullopt;
        if (type == "eXIf") {
            std::optional<std::string> data = readBytes(in, size, fileSize);
            return data ? exifBlock(*data) : std::nullopt;
        }
        const std::uintmax_t skip = std::uintmax_t{size} + 4;  // and its CRC
        // This only bounds the jump; one that still lands past the end makes the next header read
        // fail, which ends the walk.
        if (skip > fileSize) return std::nullopt;
        in.seekg(static_cast<std::streamoff>(skip), std::ios::cur);
    }
}

// IFD0's entries, read and written in the block's byte order.
class FirstDirectory {
public:
    // Bytes 4 to 7 hold IFD0's offset. Any early return leaves the count at zero, so entry finds
    // nothing and the block stays as it was.
    explicit FirstDirectory(std::string& block) : block_(block) {
        if (!startsAsExif(block_)) return;
        little_ = block_[0] == 'I';
        const std::optional<std::uint32_t> at = word(4, 4);
        if (!at) return;
        const std::optional<std::uint32_t> count = word(*at, 2);
        // The whole table must lie in the block: at offset 8 with 2 entries, it ends at 8 + 2 + 24
        // = 34.
        if (!count || *at + 2 + std::size_t{*count} * kEntryBytes > block_.size()) return;
        first_ = *at + 2;
        count_ = *count;
    }

    // Where the entry of `tag` of `type` and count 1 starts.
    std::optional<std::size_t> entry(std::uint16_t tag, std::uint16_t type) const {
        for (std::size_t i = 0; i < count_; ++i) {
            const std::size_t at = first_ + i * kEntryBytes;
            // An entry is tag (2 bytes), type (2), count (4) and value (4), so callers find the
            // value at 8 past the returned offset.
            if (word(at, 2) == tag && word(at + 2, 2) == type && word(at + 4, 4) == 1u) return at;
        }
        return std::nullopt;
    }

    std::optional<std::uint32_t> word(std::size_t at, std::size_t bytes) const {
        if (at > block_.size() || block_.size() - at < bytes) return std::nullopt;
        const std::string_view field(block_.data() + at, bytes);
        return little_ ? littleEndian(field) : bigEndian(field);
    }

    // Does not check bounds: the offset must come from an entry, whose 12 bytes the constructor
    // found inside the block.
    void setShort(std::size_t at, std::uint16_t value) {
        const auto high = static_cast<char>(value >> 8);
        const auto low = static_cast<char>(value & 0xFF);
        block_[at] = little_ ? low : high;
        block_[at + 1] = little_ ? high : low;
    }

private:
    std::string& block_;
    bool little_ = true;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace

std::optional<std::string> readRawExif(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    char start[12] = {};
    // The signature is read in steps of 2, 8 and 12 bytes, so that each walk starts at its first
    // marker or chunk.
    if (!in.read(start, 2)) return std::nullopt;
    if (static_cast<unsigned char>(start[0]) == kMarker &&
        static_cast<unsigned char>(start[1]) == kStartOfImage)
        return jpegExif(in, fileSize);
    if (!in.read(start + 2, 6)) return std::nullopt;
    if (std::string_view(start, 8) == kPngSignature) return pngExif(in, fileSize);
    if (!in.read(start + 8, 4)) return std::nullopt;
    if (std::string_view(start, 4) != "RIFF" || std::string_view(start + 8, 4) != "WEBP")
        return std::nullopt;
    std::optional<std::string> chunk = readWebpChunk(path, "EXIF");
    return chunk ? exifBlock(std::move(*chunk)) : std::nullopt;
}

std::string uprightExif(std::string exif, bool sidesSwapped) {
    FirstDirectory ifd(exif);
    // A short fills the first two bytes of the four-byte value field in both byte orders. 1 means
    // upright, so viewers do not turn the image again.
    if (const std::optional<std::size_t> at = ifd.entry(kOrientationTag, kShortType))
        ifd.setShort(*at + 8, 1);
    if (!sidesSwapped) return exif;
    const std::optional<std::size_t> x = ifd.entry(kXResolutionTag, kRationalType);
    const std::optional<std::size_t> y = ifd.entry(kYResolutionTag, kRationalType);
    if (!x || !y) return exif;
    // A rational's 8 bytes do not fit the value field, which holds their offset instead.
    const std::optional<std::uint32_t> xAt = ifd.word(*x + 8, 4);
    const std::optional<std::uint32_t> yAt = ifd.word(*y + 8, 4);
    const auto holds = [&](std::uint32_t at) {
        return at <= exif.size() && exif.size() - at >= kRationalBytes;
    };
    // Ranges that overlap cannot be swapped: with x at 100, y at 104 is refused and y at 108 is
    // accepted. The orientation set above is kept either way.
    if (!xAt || !yAt || !holds(*xAt) || !holds(*yAt) ||
        (*xAt < *yAt + kRationalBytes && *yAt < *xAt + kRationalBytes))
        return exif;
    // Moves numerator and denominator together as raw bytes, so the byte order does not matter:
    // 300/1 across and 72/1 down become 72/1 and 300/1.
    std::swap_ranges(exif.begin() + *xAt, exif.begin() + *xAt + kRationalBytes,
                     exif.begin() + *yAt);
    return exif;
}

}  // namespace cli
