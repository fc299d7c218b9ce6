// What the built tool reads: every format it writes reads back, and TIFFs with their planes
// apart read whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

// Makes a fixture with ImageMagick, for what OpenImageIO does not write (TIFF planes in strips
// of many rows).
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

}  // namespace
