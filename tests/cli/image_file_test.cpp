/*
 * Tests image files in both directions: pixels written come back unchanged, files of other layouts
 * become the host's pixels, and unreadable files fail with a message that names them. It also pins
 * which depths and compressions a file extension allows. Round trips write with the code under
 * test; where only reading is in question, the file comes from writeRaw or straight from
 * OpenImageIO, so that an error in the writer cannot hide one in the reader. Each test that
 * touches files has a temporary folder of its own, which lets some of them look for leftovers.
 */
#include "files/image_file.h"
#include "files/output_format.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "base/cli_error.h"
#include "files/channel_mapping.h"
#include "temp_directory.h"
#include "test_images.h"

namespace {

using Depth = pqhost::Depth;
using pqhost::Image;

// Pixels that show a fault: every channel differs, alpha runs from 0 (with colour under it,
// which premultiplying would lose) to full, and the extremes of each depth appear.
template <typename Pixel>
void fillPatterned(Image& image) {
    for (A_long y = 0; y < image.height(); ++y)
        for (A_long x = 0; x < image.width(); ++x) {
            // The pixel's index in reading order, from which every channel is computed, so a
            // shifted or swapped row changes the values.
            const auto n = static_cast<unsigned>(y * image.width() + x);
            if constexpr (std::is_same_v<Pixel, PF_PixelFloat>) {
                // The order is alpha, red, green, blue. Alpha steps through 0, 0.25, 0.5, 0.75 and
                // 1, while the colours go below 0 and above 1, which a float file must keep.
                image.at<Pixel>(x, y) = {static_cast<float>(n % 5) * 0.25f,
                                         0.1f * static_cast<float>(n),
                                         -0.5f + static_cast<float>(n), 3.75f};
            } else {
                // The host's 16-bit scale ends at 32768, not 65535. Taking the remainder by max +
                // 1 keeps values within 0 to max: at 8 bits, pixel 3 gets alpha 291 % 256 = 35,
                // red 252, green 93 and blue 1.
                const unsigned max = std::is_same_v<Pixel, PF_Pixel> ? 255u : 32768u;
                using Channel = decltype(Pixel::alpha);
                image.at<Pixel>(x, y) = {static_cast<Channel>(n * 97 % (max + 1)),
                                         static_cast<Channel>(max - n % (max + 1)),
                                         static_cast<Channel>(n * 31 % (max + 1)),
                                         static_cast<Channel>(n % 2 == 0 ? max : 1)};
            }
        }
    // Keeps one transparent pixel with colour under it, whatever the formulas above give; in the
    // integer depths its red and blue are at their maximum.
    image.at<Pixel>(0, 0).alpha = 0;
}

// Turns the depth known at run time into the pixel type of the template; the two have to agree, as
// the filling writes pixels of that type into the image.
Image patterned(Depth depth, A_long width, A_long height) {
    Image image = cli::packedImage(depth, width, height);
    switch (depth) {
        case Depth::k8: fillPatterned<PF_Pixel>(image); break;
        case Depth::k16: fillPatterned<PF_Pixel16>(image); break;
        case Depth::kFloat: fillPatterned<PF_PixelFloat>(image); break;
    }
    return image;
}

// The colour image of a file's first subimage.
Image readColour(const std::filesystem::path& path, std::optional<Depth> depth) {
    // at() throws when there is no subimage or image, so a bad result fails the test instead of
    // being read out of bounds.
    return cli::readImageFile(path, depth).parts.at(0).images.at(0);
}

// Every pixel of the image, row by row.
template <typename Pixel>
std::vector<Pixel> pixelsOf(const Image& image) {
    std::vector<Pixel> pixels;
    // Takes exactly width() pixels from the start of each row, so nothing is assumed about how the
    // rows follow one another in memory.
    for (A_long y = 0; y < image.height(); ++y)
        pixels.insert(pixels.end(), image.row<Pixel>(y), image.row<Pixel>(y) + image.width());
    return pixels;
}

// One round trip: the host's depth going in, and the sample type that the file itself must then
// have.
struct FormatCase {
    const char* name;
    Depth depth;
    OIIO::TypeDesc stored;
};

TEST(ImageFile, EveryDepthOfEveryFormatRoundTripsExactly) {
    const TempDirectory dir;
    // The names also try both TIFF spellings and an extension in capitals.
    const FormatCase cases[] = {
        {"p8.png", Depth::k8, OIIO::TypeDesc::UINT8},
        {"p16.png", Depth::k16, OIIO::TypeDesc::UINT16},
        {"t8.tif", Depth::k8, OIIO::TypeDesc::UINT8},
        {"t16.tiff", Depth::k16, OIIO::TypeDesc::UINT16},
        {"t32.TIF", Depth::kFloat, OIIO::TypeDesc::FLOAT},
        {"e32.exr", Depth::kFloat, OIIO::TypeDesc::FLOAT},
    };
    for (const FormatCase& c : cases) {
        // 131 rows are strips of 64, 64 and 3, so the last one is short.
        const Image written = patterned(c.depth, 7, 131);  // three strips of rows
        cli::writeImageFile(dir / c.name, written);
        // The depth has to be asked for: without it a 16-bit file is read as float and could not
        // equal the 16-bit image written.
        const cli::InputFile read = cli::readImageFile(dir / c.name, c.depth);
        EXPECT_TRUE(read.parts.at(0).images.at(0).samePixels(written)) << c.name;

        // Opens the file without the tool's reader, because equal pixels alone would not show
        // whether the samples were stored in the wrong type.
        auto in = OIIO::ImageInput::open((dir / c.name).string());
        ASSERT_TRUE(in) << c.name;
        EXPECT_EQ(in->spec().nchannels, 4) << c.name;
        EXPECT_EQ(in->spec().format, c.stored) << c.name;
    }
    EXPECT_EQ(dir.entries().size(), std::size(cases));  // no temporary file left over
}

TEST(ImageFile, SixteenBitFilesAreRescaledToTheHostRange) {
    const TempDirectory dir;
    // Red, green, blue, alpha of two pixels. A file value v becomes v * 32768 / 65535, rounded: 1
    // gives just over 0.5 and so 1, 32767 gives 16383.75 and so 16384, and 2 gives just over 1 and
    // so 1.
    const std::vector<std::uint16_t> samples{0, 1, 32767, 65535, 65535, 2, 3, 0};
    writeRaw(dir / "in.png", 2, 1, 4, samples);
    const auto px = pixelsOf<PF_Pixel16>(readColour(dir / "in.png", Depth::k16));
    EXPECT_EQ(px[0].red, 0);
    EXPECT_EQ(px[0].green, 1);
    EXPECT_EQ(px[0].blue, 16384);
    EXPECT_EQ(px[0].alpha, 32768);
    EXPECT_EQ(px[1].red, 32768);
    EXPECT_EQ(px[1].alpha, 0);  // colour under zero alpha kept, not premultiplied away
    EXPECT_EQ(px[1].green, 1);
}

TEST(ImageFile, GrayAndAlphaLessFilesReadAsOpaqueColour) {
    const TempDirectory dir;
    writeRaw(dir / "gray.png", 2, 1, 1, std::vector<std::uint8_t>{9, 200});
    writeRaw(dir / "rgb.tif", 1, 1, 3, std::vector<std::uint8_t>{1, 2, 3});
    // With no depth asked for, an 8-bit file stays at 8 bits.
    const auto gray = pixelsOf<PF_Pixel>(readColour(dir / "gray.png", {}));
    EXPECT_EQ(gray[1].alpha, 255);
    EXPECT_EQ(gray[1].red, 200);
    EXPECT_EQ(gray[1].green, 200);
    EXPECT_EQ(gray[1].blue, 200);
    const auto rgb = pixelsOf<PF_Pixel>(readColour(dir / "rgb.tif", {}));
    EXPECT_EQ(rgb[0].alpha, 255);
    EXPECT_EQ(rgb[0].red, 1);
    EXPECT_EQ(rgb[0].blue, 3);
}

TEST(ImageFile, HalfFloatAndSixteenBitFilesRenderAsFloat) {
    const TempDirectory dir;
    // 0.5, 2.0, -1.0 and 0.25 are exact in half precision.
    const std::vector<float> samples{0.5f, 2.0f, -1.0f, 0.25f};
    // The samples are floats in memory; the last argument makes the file store them as half.
    writeRaw(dir / "half.exr", 1, 1, 4, samples, OIIO::TypeDesc::HALF);
    const cli::InputFile read = cli::readImageFile(dir / "half.exr", std::nullopt);
    // fileDepth tells how the file stores its samples, not the depth of the images read, which are
    // 32-bit float here.
    EXPECT_EQ(read.parts.at(0).fileDepth, cli::SampleDepth::kHalf);
    const PF_PixelFloat p = pixelsOf<PF_PixelFloat>(read.parts.at(0).images.at(0))[0];
    EXPECT_EQ(p.red, 0.5f);
    EXPECT_EQ(p.green, 2.0f);
    EXPECT_EQ(p.blue, -1.0f);
    EXPECT_EQ(p.alpha, 0.25f);
    writeRaw(dir / "in16.png", 1, 1, 1, std::vector<std::uint16_t>{65535});
    const cli::InputFile sixteen = cli::readImageFile(dir / "in16.png", std::nullopt);
    EXPECT_EQ(sixteen.parts.at(0).fileDepth, cli::SampleDepth::k16);
    // Float pixels run to 1.0, so full 16-bit white must be exactly 1 and not pass through the
    // host's 16-bit scale.
    EXPECT_EQ(pixelsOf<PF_PixelFloat>(sixteen.parts.at(0).images.at(0))[0].red, 1.0f);
}

TEST(ImageFile, ADataWindowAwayFromTheOriginReadsWholeAsTheLayer) {
    const TempDirectory dir;
    std::vector<float> samples(3 * 70 * 4);
    // Each sample is its own index, 0 to 839, so any displaced one shows. Floats hold such whole
    // numbers exactly.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i);
    auto out = OIIO::ImageOutput::create((dir / "window.exr").string());
    OIIO::ImageSpec spec(3, 70, 4, OIIO::TypeDesc::FLOAT);
    // The data window covers columns 5 to 7 and rows -9 to 60. Reading must neither cut off the
    // rows above 0 nor pad the columns before 5.
    spec.x = 5;
    spec.y = -9;
    ASSERT_TRUE(out->open((dir / "window.exr").string(), spec));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, samples.data()));
    ASSERT_TRUE(out->close());
    const Image image = cli::InputImageFile(dir / "window.exr", cli::LayerWindow::kData)
                            .read(std::nullopt)
                            .parts.at(0)
                            .images.at(0);
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 70);
    const auto pixels = pixelsOf<PF_PixelFloat>(image);
    // Pixel i starts at sample 4 * i, red first and alpha last; the last pixel, 209, holds samples
    // 836 to 839.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(pixels[i].red, samples[4 * i]) << i;
        ASSERT_EQ(pixels[i].alpha, samples[4 * i + 3]) << i;
    }
}

TEST(ImageFile, AnotherDepthIsConvertedOnReading) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 1, 1, 4, std::vector<std::uint8_t>{0, 255, 51, 128});
    const cli::InputFile deep = cli::readImageFile(dir / "in.png", Depth::k16);
    // Still the file's own depth, although the pixels were converted.
    EXPECT_EQ(deep.parts.at(0).fileDepth, cli::SampleDepth::k8);
    const PF_Pixel16 p16 = pixelsOf<PF_Pixel16>(deep.parts.at(0).images.at(0))[0];
    EXPECT_EQ(p16.red, 0);
    EXPECT_EQ(p16.green, 32768);
    EXPECT_EQ(p16.blue, 6554);  // 51/255 of 32768, rounded
    const PF_PixelFloat pf = pixelsOf<PF_PixelFloat>(readColour(dir / "in.png", Depth::kFloat))[0];
    EXPECT_EQ(pf.red, 0.0f);
    EXPECT_EQ(pf.green, 1.0f);
}

TEST(ImageFile, BadInputsFailWithAMessageNamingTheFile) {
    const TempDirectory dir;
    { std::ofstream(dir / "text.png") << "this is not an image\n"; }
    { std::ofstream(dir / "empty.png"); }
    cli::writeImageFile(dir / "whole.png", patterned(Depth::k8, 64, 64));
    const auto size = std::filesystem::file_size(dir / "whole.png");
    std::filesystem::copy_file(dir / "whole.png", dir / "cut.png");
    // Half of a PNG keeps its header, so this file still looks like an image and gives out only
    // while its pixels are read.
    std::filesystem::resize_file(dir / "cut.png", size / 2);
    std::filesystem::create_directory(dir / "folder.png");

    for (const char* name : {"missing.png", "text.png", "empty.png", "cut.png", "folder.png"}) {
        try {
            cli::readImageFile(dir / name, std::nullopt);
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the other names are still tried.
            ADD_FAILURE() << name << " was read";
        } catch (const cli::Failure& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            // The message has to fit on one line, even where a library's text is part of it.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
        }
    }
}

TEST(OutputFormat, ExtensionsChooseTheFormatAndTheDepthsItHolds) {
    using cli::SampleDepth;
    EXPECT_TRUE(cli::outputFormatOf("a.png").holds(SampleDepth::k16));
    EXPECT_FALSE(cli::outputFormatOf("a.PNG").holds(SampleDepth::kFloat));
    EXPECT_TRUE(cli::outputFormatOf("a.tiff").holds(SampleDepth::kHalf));
    EXPECT_TRUE(cli::outputFormatOf("a.tif").holds(SampleDepth::k8));
    EXPECT_FALSE(cli::outputFormatOf("a.exr").holds(SampleDepth::k8));
    EXPECT_FALSE(cli::outputFormatOf("a.jpeg").holds(SampleDepth::k16));
    EXPECT_EQ(cli::outputFormatOf("a.png").depthsText(), "8-bit or 16-bit");
    EXPECT_EQ(cli::outputFormatOf("a.tif").depthsText(),
              "8-bit, 16-bit, half float or 32-bit float");
    // Only the last extension counts, so a.png.bak is no PNG, and a bare png has no extension at
    // all.
    for (const char* name : {"a.gif", "a", "a.png.bak", "png"})
        EXPECT_THROW(cli::outputFormatOf(name), cli::UsageError) << name;
}

TEST(OutputFormat, ADepthIsWrittenAsTheLeastDepthHeldThatLosesNothing) {
    using cli::SampleDepth;
    const cli::OutputFormat& exr = cli::outputFormatOf("a.exr");
    // Half floats have 11 significant bits, enough to keep 256 levels apart but not the levels of
    // 16 bits near 1, which need 32-bit float.
    EXPECT_EQ(exr.losslessDepthFor(SampleDepth::k8), SampleDepth::kHalf);
    EXPECT_EQ(exr.losslessDepthFor(SampleDepth::k16), SampleDepth::kFloat);
    EXPECT_EQ(exr.losslessDepthFor(SampleDepth::kHalf), SampleDepth::kHalf);
    const cli::OutputFormat& png = cli::outputFormatOf("a.png");
    EXPECT_EQ(png.losslessDepthFor(SampleDepth::k8), SampleDepth::k8);
    // No value means that every depth of the format would lose something: PNG holds no floats, and
    // JPEG no 16 bits.
    EXPECT_EQ(png.losslessDepthFor(SampleDepth::kHalf), std::nullopt);
    EXPECT_EQ(cli::outputFormatOf("a.jpg").losslessDepthFor(SampleDepth::k16), std::nullopt);
}

TEST(OutputFormat, CompressionIsCheckedAgainstTheFormat) {
    // Either part may be absent: an empty method or quality stands for an option not given.
    const auto check = [](const char* name, std::optional<std::string> method,
                          std::optional<int> quality) {
        cli::checkCompression(cli::outputFormatOf(name), {std::move(method), quality});
    };
    // For PNG the method is a level written as a number: 0 passes and 10 is refused. Method names
    // are accepted in capitals too.
    EXPECT_NO_THROW(check("a.png", "0", {}));
    EXPECT_NO_THROW(check("a.tif", "LZW", {}));
    EXPECT_NO_THROW(check("a.exr", "dwaa", {}));
    EXPECT_NO_THROW(check("a.jpg", {}, 80));
    EXPECT_THROW(check("a.png", "10", {}), cli::UsageError);
    EXPECT_THROW(check("a.png", "zip", {}), cli::UsageError);
    EXPECT_THROW(check("a.tif", "dwaa", {}), cli::UsageError);
    EXPECT_THROW(check("a.webp", "zip", {}), cli::UsageError);
    // A quality is refused where the format does not take one, just like a method of another
    // format.
    EXPECT_THROW(check("a.exr", {}, 90), cli::UsageError);
}

TEST(ImageFile, WritingIntoAMissingDirectoryFailsAndLeavesNothing) {
    const TempDirectory dir;
    EXPECT_THROW(cli::writeImageFile(dir / "no" / "out.png", patterned(Depth::k8, 2, 2)),
                 cli::Failure);
    // The missing folder must not have been created, nor a temporary file left beside it.
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
