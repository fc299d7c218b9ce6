// A PNG output keeps its PNG input's metadata chunks as the file holds them, before and after
// the image data, and gains none that the input did not have.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "files/raw_exif.h"
#include "temp_directory.h"
#include "tool_runner.h"

namespace {

using Chunk = std::pair<std::string, std::string>;  // type, data

// Gives the four bytes of v with the most significant first, the order PNG uses for lengths, check
// values and integer fields: bigEndian(20659) is 00 00 50 B3.
std::string bigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// Builds one whole PNG chunk: length, type, data, check value. The length counts the data alone,
// while the check value covers the type and the data but not the length.
std::string chunkBytes(const Chunk& c) {
    // The fixed 4 means that the type has to be exactly four characters long, as PNG defines it.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.first.data()), 4);
    // Continues the running value over the data. For IEND the data is empty, but data() of an
    // empty string is not null, so crc32 hands the running value back instead of starting anew.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(c.second.data()),
                static_cast<uInt>(c.second.size()));
    return bigEndian(static_cast<std::uint32_t>(c.second.size())) + c.first + c.second +
           bigEndian(static_cast<std::uint32_t>(crc));
}

// Compresses into a zlib stream, as IDAT and the compressed text chunks hold it.
std::string zlibbed(const std::string& text) {
    // compressBound gives the largest size the stream can take; compress then lowers size to what
    // it used, and the resize below drops the unused zero bytes from the chunk.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()));
    out.resize(size);
    return out;
}

// An 8-bit RGB PNG of 6x4 pixels with the chunks given around its image data.
void writePng(const std::filesystem::path& path, const std::vector<Chunk>& before,
              const std::vector<Chunk>& after) {
    // Each row is a filter byte and 6 * 3 samples, 19 bytes, so the four rows are 76 bytes before
    // compression.
    std::string rows;
    for (int y = 0; y < 4; ++y) {
        rows.push_back('\0');  // no filter
        // The largest sample is 3 * 40 + 17 * 7 = 239, so the pattern stays within a byte and does
        // not wrap.
        for (int i = 0; i < 6 * 3; ++i) rows.push_back(static_cast<char>(y * 40 + i * 7));
    }
    std::string file("\x89PNG\r\n\x1a\n", 8);
    // The explicit length of 5 is needed because the literal contains zero bytes, at the first of
    // which a plain conversion to a string would stop.
    file += chunkBytes({"IHDR", bigEndian(6) + bigEndian(4) + std::string("\x08\x02\0\0\0", 5)});
    for (const Chunk& c : before) file += chunkBytes(c);
    // One IDAT holds the whole image; chunksOf takes the first IDAT it meets as the border between
    // the chunks before and after.
    file += chunkBytes({"IDAT", zlibbed(rows)});
    for (const Chunk& c : after) file += chunkBytes(c);
    file += chunkBytes({"IEND", ""});
    std::ofstream(path, std::ios::binary) << file;
}

// Reads the file byte for byte. A file that cannot be opened gives an empty string, from which
// chunksOf makes two empty lists.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both lists keep the file's order and its duplicates, so comparing them checks the sequence and
// number of chunks as well as their bytes.
struct Chunks {
    std::vector<Chunk> before, after;  // every chunk but IHDR, IDAT and IEND
};

// Walks the file's chunks by their lengths without a PNG library, so the data comes back exactly
// as stored. It does not compare the check values; libpngGamma reads the file through libpng for
// that.
Chunks chunksOf(const std::filesystem::path& path) {
    const std::string file = contents(path);
    Chunks chunks;
    bool afterImage = false;
    // Starts after the 8-byte signature. The 12 bytes are the least a chunk takes: 4 of length, 4
    // of type and 4 of check value.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        // Plain char may be signed; without the cast a byte of 0x80 or more would be widened as a
        // negative number and spoil the length.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(file[i]); };
        const std::size_t length = (std::size_t{byte(at)} << 24) |
                                   (std::size_t{byte(at + 1)} << 16) |
                                   (std::size_t{byte(at + 2)} << 8) | byte(at + 3);
        const std::string type = file.substr(at + 4, 4);
        if (type == "IDAT") afterImage = true;
        if (type != "IHDR" && type != "IDAT" && type != "IEND")
            (afterImage ? chunks.after : chunks.before)
                .push_back({type, file.substr(at + 8, length)});
        // Steps over the chunk whole: a pHYs of 9 data bytes moves at by 21.
        at += 12 + length;
    }
    return chunks;
}

// The gAMA that libpng reads, and whether it reads the file whole; nothing without one.
std::optional<png_fixed_point> libpngGamma(const std::filesystem::path& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    // With null handlers libpng uses its own error handling, which jumps back to the setjmp below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::optional<png_fixed_point> gamma;
    // An error in libpng returns here with a value other than 0 and takes the else branch. gamma
    // is still empty then, as it is set only after png_read_png has returned.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // Reads through to IEND, so a malformed chunk after the image data is met too, not just
        // one in the header.
        png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        png_fixed_point g = 0;
        if (png_get_gAMA_fixed(png, info, &g) != 0) gamma = g;
    } else {
        ADD_FAILURE() << "libpng cannot read " << path;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return gamma;
}

TEST(ToolPngMetadata, APngInputsChunksAreKeptAsTheFileHoldsThem) {
    const TempDirectory dir;
    // The length is given because the block contains zero bytes, as it is for the text chunks
    // below.
    const std::string exif("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x01\0\0\0\0\0\0", 26);
    const std::vector<Chunk> before{
        {"gAMA", bigEndian(20659)},  // 1/4.84, which libpng's writer rounds to 1/4.8
        {"cHRM", bigEndian(31270) + bigEndian(32900) + bigEndian(64000) + bigEndian(33000) +
                     bigEndian(30000) + bigEndian(60000) + bigEndian(15000) + bigEndian(6000)},
        {"sBIT", "\x05\x06\x05"},  // of the input's encoding: not kept
        {"pHYs", bigEndian(11811) + bigEndian(5906) + std::string(1, '\x01')},
        {"tEXt", std::string("Title\0A plate", 13)},
        {"eXIf", exif},
        {"bKGD", std::string("\0\x10\0\x20\0\x30", 6)},  // nor is its background
    };
    const std::vector<Chunk> after{
        {"tEXt", std::string("Comment\0made by hand", 20)},
        {"zTXt", std::string("date:create\0\0", 13) + zlibbed("2026-12-31T10:00:00+00:00")},
        {"iTXt", std::string("Description\0\0\0en\0Beschreibung\0a plate at dusk", 46)},
        {"tIME", std::string("\x07\xEA\x0C\x1F\x0A\0\0", 7)},
    };
    writePng(dir / "tagged.png", before, after);
    writePng(dir / "untagged.png", {}, {});
    // Two compression levels, so that the metadata is shown not to depend on how the image data is
    // packed.
    for (const char* level : {"3", "9"}) {
        SCOPED_TRACE(level);
        const ToolRun run = runTool({"render", dir / "tagged.png", dir / "out.png", "--expand", "3",
                                     "--compression", level, "--quiet"});
        ASSERT_EQ(run.status, 0) << run.err;
        const Chunks out = chunksOf(dir / "out.png");
        // The expected list is the input's own minus the two chunks that are dropped; erase_if
        // leaves the others in order, so the output has to keep that order too.
        std::vector<Chunk> kept = before;
        std::erase_if(kept, [](const Chunk& c) { return c.first == "sBIT" || c.first == "bKGD"; });
        EXPECT_EQ(out.before, kept);
        EXPECT_EQ(out.after, after);
        EXPECT_EQ(libpngGamma(dir / "out.png"), 20659);
    }
    const ToolRun run =
        runTool({"render", dir / "untagged.png", dir / "plain.png", "--expand", "3", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Chunks plain = chunksOf(dir / "plain.png");
    EXPECT_EQ(plain.before, std::vector<Chunk>{});  // no gAMA, sRGB, cHRM or text of its own
    EXPECT_EQ(plain.after, std::vector<Chunk>{});
    EXPECT_EQ(libpngGamma(dir / "plain.png"), std::nullopt);
}

// Gathers eXIf from both sides of the image data, so that a second copy written elsewhere shows up
// as an extra element in the comparison.
std::vector<std::string> exifChunks(const Chunks& chunks) {
    std::vector<std::string> found;
    for (const Chunk& c : chunks.before)
        if (c.first == "eXIf") found.push_back(c.second);
    for (const Chunk& c : chunks.after)
        if (c.first == "eXIf") found.push_back(c.second);
    return found;
}

TEST(ToolPngMetadata, AnotherFormatsExifAndXmpAreWrittenAsItStoresThemTheExifUprightUnderAutoOrient) {
    const TempDirectory dir;
    OIIO::ImageSpec spec(6, 4, 3, OIIO::TypeDesc::UINT8);
    spec.attribute("Orientation", 6);
    spec.attribute("GPS:LatitudeRef", "N");
    const float latitude[3] = {51.0f, 28.0f, 38.0f};
    spec.attribute("GPS:Latitude", OIIO::TypeDesc(OIIO::TypeDesc::FLOAT, 3), latitude);
    const std::vector<std::uint8_t> grey(6 * 4 * 3, 128);
    auto out = OIIO::ImageOutput::create((dir / "photo.jpg").string());
    ASSERT_TRUE(out && out->open((dir / "photo.jpg").string(), spec) &&
                out->write_image(OIIO::TypeDesc::UINT8, grey.data()) && out->close());
    // Its XMP in an APP1 segment of its own, after the start of image.
    const std::string xmp =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/"
        "22-rdf-syntax-ns#\"><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:"
        "creator><rdf:Seq><rdf:li>Jane Doe</rdf:li></rdf:Seq></dc:creator></rdf:Description>"
        "</rdf:RDF></x:xmpmeta>";
    // The 29 characters are the 28 of the identifier and the null that ends it, which has to stand
    // before the XMP text.
    const std::string payload = std::string("http://ns.adobe.com/xap/1.0/", 29) + xmp;
    std::string jpeg = contents(dir / "photo.jpg");
    // Position 2 is just after the two-byte start-of-image marker. The segment's length is 16 bits
    // and counts its own two bytes but not the marker, hence the + 2 and the low half of
    // bigEndian's result.
    jpeg.insert(2, std::string("\xFF\xE1") +
                       bigEndian(static_cast<std::uint32_t>(payload.size() + 2)).substr(2) +
                       payload);
    std::ofstream(dir / "photo.jpg", std::ios::binary) << jpeg;
    // Read after the file was rewritten, so the expected block is what the finished JPEG holds.
    const std::optional<std::string> exif = cli::readRawExif(dir / "photo.jpg");
    ASSERT_TRUE(exif);
    const struct {
        const char* input;
        bool autoOrient;
        std::string expected;
    } cases[] = {
        {"photo.jpg", false, *exif},
        {"photo.jpg", true, cli::uprightExif(*exif, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoOrient);
        std::vector<std::string> args{"render",   dir / c.input, dir / "out.png",
                                      "--expand", "2",           "--quiet"};
        if (c.autoOrient) args.push_back("--auto-orient");
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(exifChunks(chunksOf(dir / "out.png")), std::vector<std::string>{c.expected});
        EXPECT_EQ(cli::readRawExif(dir / "out.png"), c.expected);
        const std::vector<Chunk> before = chunksOf(dir / "out.png").before;
        // The 22 characters are the keyword's 17 and five zeros: the end of the keyword, the
        // compression flag and method, and the ends of an empty language tag and an empty
        // translated keyword.
        EXPECT_NE(std::find(before.begin(), before.end(),
                            Chunk{"iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmp}),
                  before.end());
        // Where exiftool cannot be run, the rest of this case is left out; the checks above have
        // been made by then.
        if (std::system("exiftool -ver >/dev/null 2>&1") != 0) continue;
        const std::filesystem::path listing = dir / "fields.txt";
        const std::string command =
            "exiftool -s -s -s -Orientation# -GPSLatitudeRef "
            "-XMP-dc:Creator '" +
            (dir / "out.png").string() + "' > '" + listing.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(contents(listing), std::string(c.autoOrient ? "1" : "6") + "\nNorth\nJane Doe\n");
    }
}

TEST(ToolPngMetadata, APngTurnedUprightHasOrientationOneAndItsPixelSizeTurned) {
    const TempDirectory dir;
    const std::string exif("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    writePng(dir / "turned.png",
             {{"pHYs", bigEndian(100) + bigEndian(200) + std::string(1, '\x01')}, {"eXIf", exif}},
             {});
    const ToolRun run = runTool({"render", dir / "turned.png", dir / "out.png", "--expand", "1",
                                 "--auto-orient", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Turning the picture upright exchanges its axes, so 100 across and 200 down become 200 and
    // 100, while the unit byte stays 1.
    const std::vector<Chunk> expected{
        {"pHYs", bigEndian(200) + bigEndian(100) + std::string(1, '\x01')},
        {"eXIf", cli::uprightExif(exif, true)}};
    EXPECT_EQ(chunksOf(dir / "out.png").before, expected);
}

}  // namespace

namespace {

std::string inflated(const std::string& packed) {
    // Room for 64 KiB. A stream that inflates to more fails in uncompress like a damaged one, and
    // the text returned then differs from the expected profile and shows in the failure message.
    std::string out(1 << 16, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK)
        return "not a zlib stream";
    out.resize(size);
    return out;
}

// Another format's colour profile reaches the PNG as the file holds it, one that libpng
// judges malformed (an illuminant other than D50) included, which its writer refused.
TEST(ToolPngMetadata, AnotherFormatsProfileIsWrittenAsItStoresIt) {
    const TempDirectory dir;
    std::string profile(132, '\0');
    profile.replace(36, 4, "acsp");  // the signature; the illuminant at 68 left zero
    profile.replace(12, 8, "mntrRGB ");
    // The size field is big-endian in bytes 0 to 3; 132 fits its last byte, so the other three can
    // stay zero.
    profile[3] = static_cast<char>(profile.size());
    OIIO::ImageSpec spec(6, 4, 3, OIIO::TypeDesc::UINT8);
    spec.attribute("ICCProfile", OIIO::TypeDesc(OIIO::TypeDesc::UINT8, static_cast<int>(profile.size())),
                   profile.data());
    const std::vector<unsigned char> pixels(6 * 4 * 3, 90);
    auto out = OIIO::ImageOutput::create("tif");
    ASSERT_TRUE(out && out->open((dir / "profiled.tif").string(), spec) &&
                out->write_image(OIIO::TypeDesc::UINT8, pixels.data()) && out->close());

    const ToolRun run =
        runTool({"render", dir / "profiled.tif", dir / "out.png", "--expand", "2", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Chunks chunks = chunksOf(dir / "out.png");
    const auto iccp = std::find_if(chunks.before.begin(), chunks.before.end(),
                                   [](const Chunk& c) { return c.first == "iCCP"; });
    // An ASSERT, because the iterator is dereferenced next.
    ASSERT_NE(iccp, chunks.before.end());
    // The 16 characters of the name, the null that ends it and the compression method 0 make 18;
    // what follows them is the zlib stream.
    const std::string name("Embedded Profile\0\0", 18);  // its null, then deflate
    ASSERT_EQ(iccp->second.substr(0, name.size()), name);
    EXPECT_EQ(inflated(iccp->second.substr(name.size())), profile);
}

}  // namespace
