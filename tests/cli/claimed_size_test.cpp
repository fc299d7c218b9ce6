/*
 * Compares a lower bound on the bytes an image must occupy, given its format, compression and
 * dimensions, with hand-computed values, then runs the check for such claims on real files. The
 * first test feeds descriptions straight to leastStoredBytes, so no file is needed. The second
 * writes images with OpenImageIO, reopens them and passes the specs that the reader reports to
 * checkClaimedSize, which must accept each one.
 */
#include "files/claimed_size.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include "base/cli_error.h"
#include "files/image_file.h"
#include "temp_directory.h"

namespace {

TEST(ClaimedSize, EachCompressionBoundsTheBytesAPixelTakes) {
    // An empty least means that no bound is expected for that format and compression, which is a
    // different result from a bound of zero.
    struct Case {
        cli::StoredImage image;
        std::optional<std::uint64_t> least;
    };
    // The last three numbers of an image are its two dimensions and its bits per pixel. The
    // packbits row is 640 * 10 * 1 byte = 6400, and 6400 / 64 = 100; the OpenEXR rle row is 64 * 2
    // * 2 bytes = 256, and 256 / 64 = 4. Divisions round down.
    const Case cases[] = {
        {{"png", "", 0, 30000, 30000, 8}, 30000ull * 30000 / 1032},
        {{"png", "", 0, 30000, 30000, 1}, 3750ull * 30000 / 1032},  // rows of whole bytes
        {{"tiff", "none", 1, 100, 10, 16}, 2000},
        {{"tiff", "lzw", 5, 30000, 30000, 8}, 30000ull * 30000 / 3641},
        {{"tiff", "zip", 8, 30000, 30000, 8}, 30000ull * 30000 / 1032},
        {{"tiff", "packbits", 32773, 640, 10, 8}, 100},
        {{"tiff", "jpeg", 7, 30000, 30000, 8}, std::nullopt},
        {{"openexr", "none", 0, 30000, 30000, 16}, 30000ull * 60000},
        {{"openexr", "rle", 0, 64, 2, 16}, 4},
        {{"openexr", "b44a", 0, 110, 1, 16}, 20},
        {{"openexr", "piz", 0, 30000, 30000, 16}, std::nullopt},
        {{"openexr", "dwab", 0, 30000, 30000, 16}, std::nullopt},
        {{"jpeg", "", 0, 30000, 30000, 8}, std::nullopt},
        {{"pnm", "", 0, 30000, 30000, 16}, 30000ull * 60000},
        {{"bmp", "", 0, 100, 10, 8}, 1000},
        {{"bmp", "rle", 0, 30000, 30000, 8}, 30000ull * 30000 / 128},
        {{"targa", "rle", 0, 640, 10, 8}, 100},
        {{"sgi", "", 0, 640, 10, 8}, 100},
        {{"hdr", "", 0, 640, 10, 8}, 100},
        {{"psd", "", 0, 30000, 30000, 8}, 30000ull * 30000 / 1032},
        {{"gif", "", 0, 30000, 30000, 8}, 30000ull * 30000 / 3641},
        {{"heif", "", 0, 30000, 30000, 8}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::leastStoredBytes(c.image), c.least)
            << c.image.format << " " << c.image.compression;
}

// The bounds hold for real files at their most compressible: one colour, every compression.
TEST(ClaimedSize, FilesOfOneColourPassInEveryCompression) {
    const TempDirectory dir;
    struct Case {
        const char* name;
        const char* compression;
        OIIO::TypeDesc type;
        int channels = 4;
    };
    // The extension in each name selects the OpenImageIO writer.
    const Case cases[] = {
        {"a.png", "zip:9", OIIO::TypeDesc::UINT8},    {"b.png", "zip:9", OIIO::TypeDesc::UINT16},
        {"c.tif", "zip:9", OIIO::TypeDesc::UINT8},    {"d.tif", "lzw", OIIO::TypeDesc::UINT8},
        {"e.tif", "packbits", OIIO::TypeDesc::UINT8}, {"f.tif", "none", OIIO::TypeDesc::FLOAT},
        {"g.exr", "zip", OIIO::TypeDesc::HALF},       {"h.exr", "zips", OIIO::TypeDesc::FLOAT},
        {"i.exr", "rle", OIIO::TypeDesc::HALF},       {"j.exr", "pxr24", OIIO::TypeDesc::FLOAT},
        {"k.exr", "b44a", OIIO::TypeDesc::HALF},      {"l.exr", "b44", OIIO::TypeDesc::HALF},
        {"m.exr", "none", OIIO::TypeDesc::HALF},      {"n.tga", "rle", OIIO::TypeDesc::UINT8},
        {"o.sgi", "rle", OIIO::TypeDesc::UINT8},      {"p.sgi", "rle", OIIO::TypeDesc::UINT16},
        {"q.hdr", "", OIIO::TypeDesc::FLOAT, 3},      {"r.gif", "", OIIO::TypeDesc::UINT8},
        {"s.bmp", "", OIIO::TypeDesc::UINT8},         {"t.ppm", "", OIIO::TypeDesc::UINT16, 3},
        {"u.zfile", "", OIIO::TypeDesc::FLOAT, 1},
    };
    // At four 8-bit channels this is 4194304 bytes of pixels, so a divisor of 1032 still demands
    // 4064 bytes of the file.
    const int side = 1024;
    // Sized for four channels; cases with fewer read only the front of it.
    const std::vector<float> pixels(static_cast<std::size_t>(side * side * 4), 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path);
        OIIO::ImageSpec spec(side, side, c.channels, c.type);
        spec.attribute("compression", c.compression);
        ASSERT_TRUE(out->open(path, spec));
        // FLOAT describes the buffer; OpenImageIO converts the samples to the type in the spec.
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, pixels.data()));
        // Closing finishes the file, so it must succeed before the file is read back.
        ASSERT_TRUE(out->close());
        std::unique_ptr<OIIO::ImageInput> in = OIIO::ImageInput::open(path);
        ASSERT_TRUE(in);
        const OIIO::ImageSpec read = in->spec();
        EXPECT_NO_THROW(cli::checkClaimedSize(path, in->format_name(), {&read, 1}));
    }
}

}  // namespace
