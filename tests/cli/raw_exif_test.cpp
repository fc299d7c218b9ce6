// A file's EXIF block found as stored in each container, and an upright image's block.
#include "files/raw_exif.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "temp_directory.h"

namespace {

std::string bigEndian(std::uint32_t value, int bytes) {
    std::string out;
    // The shift binds tighter than the mask, and the highest byte goes first: 300 in 4 bytes is 00
    // 00 01 2C, which littleEndian gives as 2C 01 00 00.
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

std::string littleEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

// A TIFF block whose IFD0 holds Orientation, XResolution 300/1 and YResolution 150/1, then
// bytes no field points to.
std::string exifBlock(bool little, int orientation) {
    const auto w = [little](std::uint32_t v, int n) {
        return little ? littleEndian(v, n) : bigEndian(v, n);
    };
    // Where the rationals start: 8 bytes of header, 2 of entry count, three entries of 12 and 4
    // for the next directory's offset make 50. XResolution is then at 50 and YResolution at 58, so
    // adding a field to the directory moves both.
    const std::uint32_t rationals = 8 + 2 + 3 * 12 + 4;
    std::string block = little ? std::string("II*\0", 4) : std::string("MM\0*", 4);
    block += w(8, 4) + w(3, 2);
    // A 16-bit value sits in the first two bytes of the entry's four-byte value field, in either
    // byte order, so two zero bytes follow it.
    block +=
        w(0x0112, 2) + w(3, 2) + w(1, 4) + w(static_cast<std::uint32_t>(orientation), 2) + w(0, 2);
    // A rational takes 8 bytes and does not fit in the entry, which therefore holds its offset
    // from the start of the block.
    block += w(0x011A, 2) + w(5, 2) + w(1, 4) + w(rationals, 4);
    block += w(0x011B, 2) + w(5, 2) + w(1, 4) + w(rationals + 8, 4);
    // A next-directory offset of zero ends the chain after IFD0.
    block += w(0, 4);
    block += w(300, 4) + w(1, 4) + w(150, 4) + w(1, 4);
    return block + std::string("\0\x01\x02\xFFmaker note", 15);
}

std::string jpegSegment(unsigned char marker, const std::string& payload) {
    return std::string{'\xFF', static_cast<char>(marker)} +
           bigEndian(static_cast<std::uint32_t>(payload.size() + 2), 2) + payload;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    // The length counts the data alone, without type or CRC. The last four bytes are no checksum
    // of the data, so the tests expect a block to be found without its CRC being verified.
    return bigEndian(static_cast<std::uint32_t>(data.size()), 4) + type + data + "CRC!";
}

std::string riffChunk(const std::string& type, const std::string& data) {
    // The size leaves out the padding byte that keeps chunks at even offsets: "odd" is stored with
    // size 3 but takes 12 bytes with its header and padding.
    std::string chunk = type + littleEndian(static_cast<std::uint32_t>(data.size()), 4) + data;
    return data.size() % 2 ? chunk + '\0' : chunk;
}

std::string webp(const std::string& chunks) {
    // The RIFF size counts the four bytes of "WEBP" and the chunks, but not the 8 bytes before
    // them.
    return "RIFF" + littleEndian(static_cast<std::uint32_t>(chunks.size() + 4), 4) + "WEBP" +
           chunks;
}

const std::string kExif = exifBlock(true, 6);
const std::string kJpegStart{'\xFF', '\xD8'};
const std::string kJfif = jpegSegment(0xE0, std::string("JFIF\0\1\1", 7));
const std::string kJpegXmp =
    jpegSegment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0<x/>", 33));
const std::string kScan = jpegSegment(0xDA, "scan") + "entropy-coded data";
const std::string kPngStart("\x89PNG\r\n\x1a\n", 8);
const std::string kIhdr = pngChunk("IHDR", std::string(13, '\1'));
const std::string kVp8x = riffChunk("VP8X", std::string(10, '\0'));
const std::string kVp8 = riffChunk("VP8 ", "odd");

struct Container {
    const char* name;
    std::string bytes;
    bool holdsExif;
};

TEST(RawExif, TheBlockIsFoundAsStoredInEachContainer) {
    const std::string app1 = jpegSegment(0xE1, std::string(cli::kExifPrefix) + kExif);
    // The cut files end inside the block and must give nothing, not a shortened block. In cut.webp
    // the file header takes 12 bytes, VP8X 18, the image chunk 12 and the EXIF chunk's header 8,
    // so 60 bytes leave 10 of the block's 81.
    const Container cases[] = {
        {"after-jfif.jpg", kJpegStart + kJfif + kJpegXmp + app1 + kScan, true},
        {"fill-bytes.jpg", kJpegStart + "\xFF" + app1 + kScan, true},
        {"no-exif.jpg", kJpegStart + kJfif + kJpegXmp + kScan, false},
        // A block after the first scan is no part of the header.
        {"after-scan.jpg", kJpegStart + kJfif + kScan + app1, false},
        {"cut.jpg", kJpegStart + app1.substr(0, app1.size() - 3), false},
        {"ihdr-first.png",
         kPngStart + kIhdr + pngChunk("eXIf", kExif) + pngChunk("IDAT", "x") + pngChunk("IEND", ""),
         true},
        {"after-idat.png",
         kPngStart + kIhdr + pngChunk("IDAT", "x") + pngChunk("eXIf", kExif) + pngChunk("IEND", ""),
         true},
        {"no-exif.png", kPngStart + kIhdr + pngChunk("IDAT", "x") + pngChunk("IEND", ""), false},
        {"after-image.webp", webp(kVp8x + kVp8 + riffChunk("EXIF", kExif)), true},
        // Some writers put JPEG's prefix in the chunk too.
        {"prefixed.webp",
         webp(kVp8x + kVp8 + riffChunk("EXIF", std::string(cli::kExifPrefix) + kExif)), true},
        {"no-exif.webp", webp(kVp8x + kVp8), false},
        {"not-exif.webp", webp(kVp8x + kVp8 + riffChunk("EXIF", "not a TIFF header")), false},
        {"cut.webp", webp(kVp8x + kVp8 + riffChunk("EXIF", kExif)).substr(0, 60), false},
        {"other.bmp", "BM" + kExif, false},
    };
    const TempDirectory dir;
    for (const Container& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        const std::optional<std::string> exif = cli::readRawExif(dir / c.name);
        // The expected block starts at its TIFF header, so a prefix stored in front of it must
        // have been removed.
        EXPECT_EQ(exif, c.holdsExif ? std::optional<std::string>(kExif) : std::nullopt) << c.name;
    }
    // A file that cannot be opened gives no block and does not throw.
    EXPECT_EQ(cli::readRawExif(dir / "missing.jpg"), std::nullopt);
}

TEST(RawExif, AnUprightBlockChangesOnlyItsOrientationAndSwappedResolution) {
    for (const bool little : {true, false}) {
        const std::string block = exifBlock(little, 6);
        const std::string upright = exifBlock(little, 1);
        // Comparing whole blocks also proves that the trailing bytes, which no field points to,
        // come through unchanged.
        EXPECT_EQ(cli::uprightExif(block, false), upright) << little;
        // Swapped: the two rationals, 300/1 and 150/1, trade places.
        std::string swapped = upright;
        const std::size_t rationals = 8 + 2 + 3 * 12 + 4;
        // Bytes 50 to 65 are replaced by 58 to 65 followed by 50 to 57; the directory's offsets
        // stay, so XResolution now reads 150/1 and YResolution 300/1.
        swapped.replace(rationals, 16,
                        upright.substr(rationals + 8, 8) + upright.substr(rationals, 8));
        EXPECT_EQ(cli::uprightExif(block, true), swapped) << little;
    }
    // Damaged: directories past the end, or no TIFF header, are left as they are.
    for (const std::string& damaged :
         {kExif.substr(0, 20), std::string("II*\0\xFF\xFF\xFF\xFF", 8), std::string("not exif")})
        EXPECT_EQ(cli::uprightExif(damaged, true), damaged);
}

}  // namespace
