#include "channel_mapping.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SixteenBitScale, EveryHostValueSurvivesTheRoundTrip) {
    for (std::uint32_t h = 0; h <= PF_MAX_CHAN16; ++h) {
        const auto host = static_cast<A_u_short>(h);
        ASSERT_EQ(cli::fileToHost16(cli::hostToFile16(host)), host) << h;
    }
}

TEST(SixteenBitScale, EndsMapToEndsAndFileValuesRoundToNearest) {
    EXPECT_EQ(cli::fileToHost16(0), 0);
    EXPECT_EQ(cli::fileToHost16(65535), PF_MAX_CHAN16);
    EXPECT_EQ(cli::hostToFile16(0), 0);
    EXPECT_EQ(cli::hostToFile16(PF_MAX_CHAN16), 65535);
    EXPECT_EQ(cli::hostToFile16(16384), 32768);  // (16384 * 65535 + 16384) / 32768
    EXPECT_EQ(cli::fileToHost16(1), 1);          // 0.5 rounds up
    EXPECT_EQ(cli::fileToHost16(32767), 16384);
    // Host values above the maximum are held to it rather than wrapping.
    EXPECT_EQ(cli::hostToFile16(40000), 65535);
    // Every file value lands on the nearest host value.
    for (std::uint32_t v = 0; v <= 65535; ++v) {
        const double exact = v * 32768.0 / 65535.0;
        const double got = cli::fileToHost16(static_cast<std::uint16_t>(v));
        ASSERT_LE(got - exact, 0.5) << v;
        ASSERT_GE(got - exact, -0.5) << v;
    }
}

struct LayoutCase {
    int channels;
    int alphaChannel;
    cli::ChannelLayout expected;
};

TEST(ChannelLayout, GrayAlphaAndColourFilesFindTheirChannels) {
    const LayoutCase cases[] = {
        {1, -1, {1, 0, 0, 0, -1}},  // gray
        {1, 0, {1, 0, 0, 0, -1}},   // a lone channel is gray even if named alpha
        {2, -1, {2, 0, 0, 0, 1}},   // gray and alpha
        {3, -1, {3, 0, 1, 2, -1}},  // RGB
        {4, -1, {4, 0, 1, 2, 3}},   // RGBA
        {4, 0, {4, 1, 2, 3, 0}},    // alpha first
        {5, 3, {5, 0, 1, 2, 3}},    // RGBA and one more
        {3, 9, {3, 0, 1, 2, -1}},   // an alpha index past the channels is ignored
    };
    for (const LayoutCase& c : cases) {
        const cli::ChannelLayout got = cli::channelLayout(c.channels, c.alphaChannel);
        EXPECT_EQ(got.channels, c.expected.channels);
        EXPECT_EQ(got.red, c.expected.red) << c.channels << "/" << c.alphaChannel;
        EXPECT_EQ(got.green, c.expected.green) << c.channels << "/" << c.alphaChannel;
        EXPECT_EQ(got.blue, c.expected.blue) << c.channels << "/" << c.alphaChannel;
        EXPECT_EQ(got.alpha, c.expected.alpha) << c.channels << "/" << c.alphaChannel;
    }
}

TEST(ChannelMapping, RgbaSamplesBecomeArgbPixelsAndBack) {
    const std::vector<std::uint8_t> rgba{10, 20, 30, 40, 200, 0, 255, 0};
    std::vector<PF_Pixel8> pixels(2);
    cli::samplesToHost(rgba.data(), cli::channelLayout(4, 3), 2, pixels.data());
    EXPECT_EQ(pixels[0].alpha, 40);
    EXPECT_EQ(pixels[0].red, 10);
    EXPECT_EQ(pixels[0].green, 20);
    EXPECT_EQ(pixels[0].blue, 30);
    EXPECT_EQ(pixels[1].alpha, 0);  // colour under zero alpha is kept as stored
    EXPECT_EQ(pixels[1].red, 200);
    EXPECT_EQ(pixels[1].blue, 255);
    std::vector<std::uint8_t> back(8);
    cli::hostToRgba(pixels.data(), 2, back.data());
    EXPECT_EQ(back, rgba);
}

TEST(ChannelMapping, GrayIsCopiedToColourAndMissingAlphaIsOpaque) {
    const std::vector<std::uint16_t> gray{0, 65535, 32767};
    std::vector<PF_Pixel16> pixels(3);
    cli::samplesToHost(gray.data(), cli::channelLayout(1, -1), 3, pixels.data());
    const A_u_short expected[] = {0, PF_MAX_CHAN16, 16384};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pixels[i].alpha, PF_MAX_CHAN16);
        EXPECT_EQ(pixels[i].red, expected[i]);
        EXPECT_EQ(pixels[i].green, expected[i]);
        EXPECT_EQ(pixels[i].blue, expected[i]);
    }
    const std::vector<float> rgb{0.25f, -1.5f, 7.0f};
    PF_PixelFloat pixel{};
    cli::samplesToHost(rgb.data(), cli::channelLayout(3, -1), 1, &pixel);
    EXPECT_EQ(pixel.alpha, 1.0f);
    EXPECT_EQ(pixel.red, 0.25f);   // float passes unchanged, out-of-range values too
    EXPECT_EQ(pixel.green, -1.5f);
    EXPECT_EQ(pixel.blue, 7.0f);
}

}  // namespace
