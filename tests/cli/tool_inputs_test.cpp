// What the built tool reads: every format it writes reads back, TIFFs with their planes apart
// read whole, a TIFF's CMYK inks are tiled as they are, a grey Photoshop file's layers are
// read as grey, and what the effect cannot render exactly (integer samples beyond 16 bits,
// 64-bit floats, other colour models than grey, RGB and a TIFF's inks) is refused with a
// message naming the file and what it holds, never rounded or converted on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cli_error.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

// Makes a fixture with ImageMagick, for what OpenImageIO does not write (CMYK JPEG, Lab TIFF,
// TIFF planes in strips of many rows, Photoshop files).
void imageMagick(const std::string& arguments) {
    const std::string command = "convert " + arguments + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// "Repeat" without blending, `right` columns added on the right: output pixel (x, y) shows
// input pixel (x mod W, y).
std::vector<std::uint8_t> repeatedRight(const RawImage<std::uint8_t>& input, int right) {
    const int width = input.spec.width;
    const auto channels = static_cast<std::size_t>(input.spec.nchannels);
    std::vector<std::uint8_t> out;
    for (int y = 0; y < input.spec.height; ++y)
        for (int x = 0; x < width + right; ++x)
            for (std::size_t c = 0; c < channels; ++c)
                out.push_back(
                    input
                        .samples[(static_cast<std::size_t>(y * width + x % width)) * channels + c]);
    return out;
}

void expectTiledExactly(const std::filesystem::path& input, const std::filesystem::path& output) {
    const ToolRun run = runTool({"render", input, output, "--right", "3", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const RawImage<std::uint8_t> in = readRaw<std::uint8_t>(input);
    const RawImage<std::uint8_t> out = readRaw<std::uint8_t>(output);
    EXPECT_EQ(out.spec.width, in.spec.width + 3);
    EXPECT_EQ(out.spec.nchannels, in.spec.nchannels);
    EXPECT_EQ(out.samples, repeatedRight(in, 3));
}

TEST(ToolReadsExactly, TheToolsOwnWebpOutputReadsBack) {
    const TempDirectory dir;
    std::vector<std::uint8_t> samples(6 * 4 * 4);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint8_t>(i * 37 % 256);
    writeRaw(dir / "in.png", 6, 4, 4, samples);
    const ToolRun first = runTool({"render", dir / "in.png", dir / "first.webp", "--quiet"});
    ASSERT_EQ(first.status, 0) << first.err;
    expectTiledExactly(dir / "first.webp", dir / "second.png");
}

TEST(ToolReadsExactly, CompressedTiffsWithTheirPlanesApartRead) {
    const TempDirectory dir;
    // Strips of 150 rows, more than the tool reads at once, in LZW and deflate.
    for (const char* compression : {"lzw", "zip"}) {
        SCOPED_TRACE(compression);
        const std::filesystem::path input = dir / (std::string("planes-") + compression + ".tif");
        imageMagick("-size 7x150 gradient:red-blue -depth 8 -interlace plane -compress " +
                    std::string(compression) + " -define tiff:rows-per-strip=150 " +
                    input.string());
        expectTiledExactly(input, dir / (std::string("out-") + compression + ".tif"));
    }
}

// A TIFF's CMYK inks as it stores them, the reader converting nothing.
RawImage<std::uint8_t> readInks(const std::filesystem::path& path) {
    OIIO::ImageSpec config;
    config.attribute("oiio:RawColor", 1);
    auto in = OIIO::ImageInput::open(path.string(), &config);
    if (!in) throw std::runtime_error(OIIO::geterror());
    RawImage<std::uint8_t> image{in->spec(), {}};
    image.samples.resize(image.spec.image_pixels() * 4);
    if (!in->read_image(0, 0, 0, 4, OIIO::TypeDesc::UINT8, image.samples.data()))
        throw std::runtime_error(in->geterror());
    return image;
}

TEST(ToolReadsExactly, ATiffsCmykInksAreTiledAsTheyAreWithTheirProfile) {
    const TempDirectory dir;
    const std::string profile = "a profile for the inks of a press";
    {
        auto out = OIIO::ImageOutput::create((dir / "inks.tif").string());
        OIIO::ImageSpec spec(5, 4, 4, OIIO::TypeDesc::UINT8);
        spec.channelnames = {"C", "M", "Y", "K"};
        spec.attribute("tiff:ColorSpace", "CMYK");
        spec.attribute("ICCProfile",
                       OIIO::TypeDesc(OIIO::TypeDesc::UINT8, static_cast<int>(profile.size())),
                       profile.data());
        std::vector<std::uint8_t> inks(5 * 4 * 4);
        for (std::size_t i = 0; i < inks.size(); ++i)
            inks[i] = static_cast<std::uint8_t>(i * 53 % 256);
        ASSERT_TRUE(out->open((dir / "inks.tif").string(), spec) &&
                    out->write_image(OIIO::TypeDesc::UINT8, inks.data()) && out->close());
    }
    const ToolRun run = runTool({"render", dir / "inks.tif", dir / "out.tif", "--right", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const RawImage<std::uint8_t> in = readInks(dir / "inks.tif");
    const RawImage<std::uint8_t> out = readInks(dir / "out.tif");
    EXPECT_EQ(out.spec.channelnames, in.spec.channelnames);
    EXPECT_EQ(out.spec.get_int_attribute("tiff:PhotometricInterpretation"), 5);  // separated
    EXPECT_EQ(out.samples, repeatedRight(in, 3));
    const OIIO::ParamValue* kept = out.spec.find_attribute("ICCProfile");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(kept->data()), kept->type().size()), profile);
}

// A Photoshop file of 4 x 3 pixels without layers: `channels` planes of `depth` bits, stored
// uncompressed, in colour mode `mode` with `colourData` bytes of its mode's data (an indexed
// file's palette, a duotone's inks).
void writePsd(const std::filesystem::path& path, int mode, int channels, int depth,
              std::uint32_t colourData = 0) {
    std::string bytes = "8BPS";
    const auto add = [&](std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bytes.push_back(static_cast<char>(value >> (8 * i)));
    };
    const int width = 4;
    const int height = 3;
    add(1, 2);  // version
    add(0, 4);  // six reserved bytes
    add(0, 2);
    add(static_cast<std::uint32_t>(channels), 2);
    add(height, 4);
    add(width, 4);
    add(static_cast<std::uint32_t>(depth), 2);
    add(static_cast<std::uint32_t>(mode), 2);
    add(colourData, 4);
    bytes.append(colourData, '\x10');
    add(0, 4);  // image resources
    add(0, 4);  // layers and masks
    add(0, 2);  // uncompressed planes
    const auto planeBytes = static_cast<std::size_t>(channels * height * ((width * depth + 7) / 8));
    for (std::size_t i = 0; i < planeBytes; ++i) bytes.push_back(static_cast<char>(i * 41));
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ToolReadsExactly, AGreyPhotoshopFilesLayersAreTiledAsGrey) {
    const TempDirectory dir;
    for (const int channels : {1, 2}) {  // grey, grey and alpha
        SCOPED_TRACE(channels);
        std::vector<std::uint8_t> samples(static_cast<std::size_t>(5 * 4 * channels));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::uint8_t>(i * 47 % 256);
        writeRaw(dir / "grey.png", 5, 4, channels, samples);
        // The merged image and one layer, both the picture.
        imageMagick((dir / "grey.png").string() + " -compress RLE " + (dir / "grey.psd").string());
        const ToolRun run = runTool({"render", dir / "grey.psd", dir / "out.tif", "--right", "3"});
        ASSERT_EQ(run.status, 0) << run.err;
        OIIO::ImageSpec config;
        config.attribute("oiio:UnassociatedAlpha", 1);
        auto out = OIIO::ImageInput::open((dir / "out.tif").string(), &config);
        ASSERT_TRUE(out) << OIIO::geterror();
        const std::vector<std::uint8_t> expected =
            repeatedRight(readRaw<std::uint8_t>(dir / "grey.png"), 3);
        int subimages = 0;
        for (; out->seek_subimage(subimages, 0); ++subimages) {
            SCOPED_TRACE(subimages);
            ASSERT_EQ(out->spec().nchannels, channels);
            EXPECT_EQ(out->spec().channelnames[0], "Y");
            std::vector<std::uint8_t> tiled(expected.size());
            ASSERT_TRUE(
                out->read_image(subimages, 0, 0, channels, OIIO::TypeDesc::UINT8, tiled.data()));
            EXPECT_EQ(tiled, expected);
        }
        EXPECT_EQ(subimages, 2);
    }
}

// Writes a file whose channels are stored as `types` (one per channel), of 4 x 3 pixels.
void writeTyped(const std::filesystem::path& path, std::vector<OIIO::TypeDesc> types,
                std::vector<std::string> names) {
    auto out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out) << OIIO::geterror();
    OIIO::ImageSpec spec(4, 3, static_cast<int>(types.size()), types.front());
    spec.channelnames = std::move(names);
    if (types.size() > 1 && types.front() != types.back()) spec.channelformats = types;
    ASSERT_TRUE(out->open(path.string(), spec)) << out->geterror();
    // Object ids that 32-bit floats cannot hold.
    const std::vector<std::uint32_t> values(4 * 3 * types.size(), 16777217u);
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT32, values.data())) << out->geterror();
    ASSERT_TRUE(out->close()) << out->geterror();
}

TEST(ToolReadsExactly, WhatTheEffectCannotRenderExactlyIsRefusedByName) {
    const TempDirectory dir;
    struct Case {
        const char* input;
        const char* output;
        std::string said;  // in the message, beside the input's name
    };
    using T = OIIO::TypeDesc;
    writeTyped(dir / "ids.exr", {T::UINT32, T::UINT32}, {"id", "object"});
    writeTyped(dir / "mixed.exr", {T::HALF, T::HALF, T::HALF, T::UINT32}, {"R", "G", "B", "id"});
    writeTyped(dir / "wide.tif", {T::UINT32}, {"Y"});
    writeTyped(dir / "signed.tif", {T::INT16, T::INT16, T::INT16}, {"R", "G", "B"});
    writeTyped(dir / "double.tif", {T::DOUBLE, T::DOUBLE, T::DOUBLE}, {"R", "G", "B"});
    imageMagick("-size 5x4 gradient:cyan-yellow -depth 8 -colorspace CMYK " +
                (dir / "cmyk.tif").string());
    imageMagick("-size 5x4 gradient:cyan-yellow -depth 16 -colorspace CMYK " +
                (dir / "cmyk16.tif").string());
    imageMagick("-size 5x4 gradient:cyan-yellow -colorspace CMYK " + (dir / "cmyk.jpg").string());
    imageMagick("-size 5x4 gradient:cyan-yellow -depth 8 -colorspace Lab " +
                (dir / "lab.tif").string());
    imageMagick("-size 5x4 gradient:cyan-yellow -depth 8 -colorspace CMYK " +
                (dir / "cmyk.psd").string());
    writePsd(dir / "lab.psd", 9, 3, 8);
    writePsd(dir / "plates.psd", 7, 2, 8);
    writePsd(dir / "duotone.psd", 8, 1, 8, 16);
    writePsd(dir / "indexed.psd", 2, 1, 8, 768);
    writePsd(dir / "bitmap.psd", 0, 1, 1);
    const Case cases[] = {
        {"ids.exr", "out.exr", "32-bit unsigned integer samples (id object)"},
        {"mixed.exr", "out.exr", "32-bit unsigned integer samples (id)"},
        {"wide.tif", "out.tif", "32-bit unsigned integer samples (Y)"},
        {"signed.tif", "out.tif", "16-bit signed integer samples (R G B)"},
        {"double.tif", "out.exr", "64-bit float samples (R G B)"},
        {"cmyk.tif", "out.png", "holds CMYK inks, which PNG cannot hold as they are"},
        {"cmyk16.tif", "out.tif", "holds CMYK inks, which TIFF writes only at 8-bit"},
        {"cmyk.jpg", "out.jpg", "in the CMYK colour model"},
        {"lab.tif", "out.tif", "in the CIE L*a*b* colour model"},
        {"cmyk.psd", "out.tif", "in the CMYK colour model"},
        {"lab.psd", "out.tif", "in the CIE L*a*b* colour model"},
        {"plates.psd", "out.tif", "in the multichannel colour model"},
        {"duotone.psd", "out.tif", "in the duotone colour model"},
        {"indexed.psd", "out.png", "in the indexed colour model"},
        {"bitmap.psd", "out.png", "in the bitmap colour model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ToolRun run = runTool({"render", dir / c.input, dir / c.output, "--expand", "1"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(cli::quotedPath(dir / c.input)), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / c.output));
    }
}

TEST(ToolReadsExactly, AFrameInAColourModelTheReaderWouldConvertFailsItsSequenceUpFront) {
    const TempDirectory dir;
    std::filesystem::create_directory(dir / "out");
    for (const char* frame : {"1", "2"})
        imageMagick("-size 5x4 gradient:cyan-yellow -depth 8 " +
                    (dir / ("in" + std::string(frame) + ".psd")).string());
    imageMagick("-size 5x4 gradient:cyan-yellow -depth 8 -colorspace CMYK " +
                (dir / "in3.psd").string());
    const ToolRun run = runTool(
        {"render", dir / "in#.psd", dir / "out" / "f#.tif", "--frames", "1-3", "--jobs", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("parquell render: frame 3: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("in the CMYK colour model"), std::string::npos) << run.err;
    EXPECT_TRUE(entriesOf(dir / "out").empty());
}

}  // namespace
