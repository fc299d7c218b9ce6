#include "files/channel_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tool_image.h"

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

struct PlanCase {
    int channels;
    std::vector<std::string> names;
    int alphaChannel;
    int red, green, blue, alpha;
    bool grey;
    std::vector<int> extras;
};

TEST(ChannelPlan, ColourAlphaAndFurtherChannelsAreFoundByNameElseByPosition) {
    const PlanCase cases[] = {
        {1, {}, -1, 0, 0, 0, -1, true, {}},              // grey
        {1, {}, 0, 0, 0, 0, -1, true, {}},               // a lone channel is grey even if alpha
        {2, {}, -1, 0, 0, 0, 1, true, {}},               // grey and alpha
        {3, {}, -1, 0, 1, 2, -1, false, {}},             // RGB
        {4, {}, -1, 0, 1, 2, 3, false, {}},              // RGBA
        {4, {}, 0, 1, 2, 3, 0, false, {}},               // alpha first
        {5, {}, 3, 0, 1, 2, 3, false, {4}},              // RGBA and one more
        {3, {}, 9, 0, 1, 2, -1, false, {}},              // an alpha index past the channels
        {3, {"Y", "A", "Z"}, 1, 0, 0, 0, 1, true, {2}},  // grey, alpha and depth
        // As OpenEXR files list them: sorted, the colour of a layer after a depth channel.
        {5, {"Z", "diffuse.R", "diffuse.G", "diffuse.B", "diffuse.A"}, 4, 1, 2, 3, 4, false, {0}},
        {7, {"B", "G", "R", "N.x", "N.y", "N.z", "Z"}, -1, 2, 1, 0, -1, false, {3, 4, 5, 6}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, alpha " << c.alphaChannel
                                        << (c.names.empty() ? "" : ", " + c.names.front()));
        const cli::ChannelPlan got = cli::planChannels(c.channels, c.names, c.alphaChannel);
        EXPECT_EQ(got.channels(), c.channels);
        EXPECT_EQ(got.red, c.red);
        EXPECT_EQ(got.green, c.green);
        EXPECT_EQ(got.blue, c.blue);
        EXPECT_EQ(got.alpha, c.alpha);
        EXPECT_EQ(got.grey, c.grey);
        EXPECT_EQ(got.extras, c.extras);
        EXPECT_EQ(got.images(), 1 + static_cast<int>(c.extras.size() + 2) / 3);
    }
}

TEST(ChannelMapping, SamplesBecomeArgbPixelsAndFurtherChannelsTheirOwnImagesAndBack) {
    // R G B A and two more, the further ones in the red and green of a second image.
    const std::vector<std::uint8_t> samples{10, 20, 30, 40, 50, 60, 200, 0, 255, 0, 7, 8};
    const cli::ChannelPlan plan = cli::planChannels(6, {}, 3);
    std::vector<pqhost::Image> images(2, cli::packedImage(pqhost::Depth::k8, 2, 1));
    cli::samplesToHost(samples.data(), plan, 2, images, 0);
    const PF_Pixel8* colour = images[0].row<PF_Pixel8>(0);
    const PF_Pixel8* extra = images[1].row<PF_Pixel8>(0);
    EXPECT_EQ(colour[0].alpha, 40);
    EXPECT_EQ(colour[0].red, 10);
    EXPECT_EQ(colour[0].green, 20);
    EXPECT_EQ(colour[0].blue, 30);
    EXPECT_EQ(colour[1].alpha, 0);  // colour under zero alpha is kept as stored
    EXPECT_EQ(colour[1].red, 200);
    EXPECT_EQ(colour[1].blue, 255);
    EXPECT_EQ(extra[0].red, 50);
    EXPECT_EQ(extra[0].green, 60);
    EXPECT_EQ(extra[1].red, 7);
    EXPECT_EQ(extra[1].green, 8);
    EXPECT_EQ(extra[1].blue, 0);  // fed by no channel
    EXPECT_EQ(extra[1].alpha, 255);
    std::vector<std::uint8_t> back(12);
    cli::hostToSamples(images, 0, plan.places, 2, back.data());
    EXPECT_EQ(back, samples);
}

TEST(ChannelMapping, GreyIsCopiedToColourAndMissingAlphaIsOpaque) {
    const std::vector<std::uint16_t> grey{0, 65535, 32767};
    std::vector<pqhost::Image> images{cli::packedImage(pqhost::Depth::k16, 3, 1)};
    cli::samplesToHost(grey.data(), cli::planChannels(1, {}, -1), 3, images, 0);
    const A_u_short expected[] = {0, PF_MAX_CHAN16, 16384};
    for (std::size_t i = 0; i < 3; ++i) {
        const PF_Pixel16 p = images[0].row<PF_Pixel16>(0)[i];
        EXPECT_EQ(p.alpha, PF_MAX_CHAN16);
        EXPECT_EQ(p.red, expected[i]);
        EXPECT_EQ(p.green, expected[i]);
        EXPECT_EQ(p.blue, expected[i]);
    }
    const std::vector<float> rgb{0.25f, -1.5f, 7.0f};
    std::vector<pqhost::Image> colour{cli::packedImage(pqhost::Depth::kFloat, 1, 1)};
    cli::samplesToHost(rgb.data(), cli::planChannels(3, {}, -1), 1, colour, 0);
    const PF_PixelFloat pixel = colour[0].row<PF_PixelFloat>(0)[0];
    EXPECT_EQ(pixel.alpha, 1.0f);
    EXPECT_EQ(pixel.red, 0.25f);  // float passes unchanged, out-of-range values too
    EXPECT_EQ(pixel.green, -1.5f);
    EXPECT_EQ(pixel.blue, 7.0f);
}

}  // namespace
