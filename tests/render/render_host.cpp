#include "render_host.h"

#include <cstring>

#include "entry_points.h"
#include "kernel_runner.h"
#include "param_index.h"
#include "pixel_compare.h"
#include "random_pixels.h"

namespace {

// Calls f with a value of the image's pixel type, to pick the template instance.
template <typename F>
decltype(auto) withPixelType(pqhost::Depth depth, F&& f) {
    switch (depth) {
    case pqhost::Depth::k16: return f(PF_Pixel16{});
    case pqhost::Depth::kFloat: return f(PF_PixelFloat{});
    default: return f(PF_Pixel{});
    }
}

template <typename Pixel>
bool everyPixelIs(const pqhost::Image& image, const Pixel& value) {
    for (A_long y = 0; y < image.height(); ++y)
        for (A_long x = 0; x < image.width(); ++x)
            if (std::memcmp(&image.at<Pixel>(x, y), &value, sizeof value) != 0) return false;
    return true;
}

}  // namespace

std::unique_ptr<pqhost::Effect> startRenderEffect() {
    auto effect =
        std::make_unique<pqhost::Effect>(pqhost::Module(&MainEntry, &PluginDataEntryFunction2));
    const pqhost::CommandResult setup = effect->paramsSetup();
    EXPECT_EQ(setup.err, PF_Err_NONE);
    return effect;
}

void setExpansion(pqhost::Effect& effect, const ExpansionAmounts& amounts) {
    effect.setParam(PARAM_EXPAND_RIGHT, amounts.right);
    effect.setParam(PARAM_EXPAND_LEFT, amounts.left);
    effect.setParam(PARAM_EXPAND_DOWN, amounts.down);
    effect.setParam(PARAM_EXPAND_UP, amounts.up);
}

void setLook(pqhost::Effect& effect, TilingMode mode, PF_Fixed blend) {
    effect.setParam(PARAM_TILING, mode);
    effect.setParam(PARAM_BLEND_BORDERS, blend);
}

pqhost::Image randomImage(pqhost::Depth depth, A_long width, A_long height, std::uint32_t seed) {
    pqhost::Image image(depth, width, height);
    RandomPixels random(seed);
    withPixelType(depth, [&](auto pixel) {
        using Pixel = decltype(pixel);
        for (A_long y = 0; y < height; ++y)
            for (A_long x = 0; x < width; ++x) image.at<Pixel>(x, y) = random.next<Pixel>();
    });
    return image;
}

pqhost::Image engineFrame(const pqhost::Image& input, TileRenderInfo info, A_long width,
                          A_long height) {
    pqhost::Image output(input.depth(), width, height);
    output.fillSentinel();
    info.input = input.world();
    withPixelType(input.depth(), [&](auto pixel) {
        runTileKernel<decltype(pixel)>(info, *output.world());
    });
    return output;
}

::testing::AssertionResult samePixels(const pqhost::Image& actual,
                                      const pqhost::Image& expected) {
    if (actual.depth() != expected.depth() || actual.width() != expected.width() ||
        actual.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << "image " << actual.width() << " x " << actual.height() << " at "
               << pqhost::depthName(actual.depth()) << " bits, expected " << expected.width()
               << " x " << expected.height() << " at " << pqhost::depthName(expected.depth());
    }
    return withPixelType(actual.depth(), [&](auto pixel) {
        return imagesEqual<decltype(pixel)>(*actual.world(), *expected.world());
    });
}

bool untouched(const pqhost::Image& image) {
    pqhost::Image sentinel(image.depth(), image.width(), image.height());
    sentinel.fillSentinel();
    return image.samePixels(sentinel);
}

bool transparentBlack(const pqhost::Image& image) {
    return withPixelType(image.depth(), [&](auto pixel) {
        using Pixel = decltype(pixel);
        return everyPixelIs(image, Pixel{});
    });
}
