#include "sequences/frame_memory.h"

#include <gtest/gtest.h>

namespace {

// A TIFF is written into memory before it goes to its file: the frame holds the whole file
// (uncompressed, at the output's depth) beside what a PNG output takes.
TEST(FrameMemory, AnOutputWrittenInMemoryFirstCountsWithTheFrame) {
    const OIIO::ImageSpec input(100, 50, 4, OIIO::TypeDesc::UINT8);
    cli::FrameMemoryRequest request;
    request.effect.left = request.effect.right = request.effect.up = request.effect.down = 10;
    const std::uint64_t outputSamples = 120 * 70 * 4;
    struct Case {
        std::optional<cli::SampleDepth> outDepth;
        std::uint64_t bytesPerSample;
    };
    for (const Case& c : {Case{std::nullopt, 1}, Case{cli::SampleDepth::k16, 2},
                          Case{cli::SampleDepth::kFloat, 4}}) {
        request.outDepth = c.outDepth;
        request.outputFormat = "png";
        const std::uint64_t png = cli::frameMemory({&input, 1}, "png", request);
        request.outputFormat = "tiff";
        const std::uint64_t tiff = cli::frameMemory({&input, 1}, "png", request);
        EXPECT_EQ(tiff - png, outputSamples * c.bytesPerSample);
    }
}

// WebP's encoder takes the whole image (its rows at 8 bits, the encoder's planes, the coded
// file), JPEG's keeps every coefficient of it (two bytes a sample, at most three channels),
// beside what a PNG output takes.
TEST(FrameMemory, AnOutputEncodedWholeCountsItsWholeImage) {
    const struct {
        const char* format;
        int channels;
        std::uint64_t bytesPerPixel;
    } cases[] = {{"webp", 3, 8}, {"webp", 4, 10}, {"jpeg", 1, 2}, {"jpeg", 3, 6}, {"jpeg", 4, 6}};
    for (const auto& c : cases) {
        const OIIO::ImageSpec input(100, 50, c.channels, OIIO::TypeDesc::UINT8);
        cli::FrameMemoryRequest request;
        request.effect.left = request.effect.right = request.effect.up = request.effect.down = 10;
        request.outputFormat = "png";
        const std::uint64_t png = cli::frameMemory({&input, 1}, "png", request);
        request.outputFormat = c.format;
        const std::uint64_t whole = cli::frameMemory({&input, 1}, "png", request);
        EXPECT_EQ(whole - png, std::uint64_t{120 * 70} * c.bytesPerPixel)
            << c.format << " " << c.channels;
    }
}

// A large output renders in bands: the frame holds two bands of its host images (whole rows of
// the writer's 64-row strips), one written while the next renders, unless frame setup renders
// it or a 1-bit output waits for it whole.
TEST(FrameMemory, AnOutputRenderedInBandsCountsABandOfIt) {
    OIIO::ImageSpec input(100, 50, 4, OIIO::TypeDesc::FLOAT);
    cli::FrameMemoryRequest request;
    request.effect.left = request.effect.right = request.effect.up = request.effect.down = 400;
    request.outputFormat = "png";
    const std::uint64_t row = 900 * 16;  // float host pixels
    const auto bytes = [&](std::uint64_t bandBytes, bool classic) {
        request.bandBytes = bandBytes;
        request.classic = classic;
        return cli::frameMemory({&input, 1}, "png", request);
    };
    const std::uint64_t whole = bytes(std::uint64_t{1} << 40, false);
    EXPECT_EQ(whole - bytes(std::uint64_t{1} << 20, false), row * (850 - 128));
    EXPECT_EQ(whole - bytes(row * 64 * 3 + 1, false), row * (850 - 384));
    EXPECT_EQ(bytes(std::uint64_t{1} << 20, true), whole);
    input.attribute("oiio:BitsPerSample", 1);
    EXPECT_EQ(bytes(std::uint64_t{1} << 20, false), bytes(std::uint64_t{1} << 40, false));
}

}  // namespace
