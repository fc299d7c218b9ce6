/*
 * Connects the render tests to the effect's linked-in entry points and supplies their images and
 * checks. A test starts an effect, which sets up the parameters, then changes amounts and look
 * through the setters before it sends commands. The image checks work at any depth by choosing the
 * pixel type at run time.
 */
#include "render_host.h"

#include <cstring>

#include "entry_points.h"
#include "param_index.h"
#include "random_pixels.h"

namespace {

// Compares bytes, not values, so a float channel of -0.0 does not count as zero. An image without
// pixels passes.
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
    // A non-fatal check, because GoogleTest's fatal ones cannot be used in a function that returns
    // a value.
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
    RandomPixels(seed).fill(image);
    return image;
}

// Meaningful only for an output that was filled with the sentinel before the render.
bool untouched(const pqhost::Image& image) {
    pqhost::Image sentinel(image.depth(), image.width(), image.height());
    sentinel.fillSentinel();
    return image.samePixels(sentinel);
}

bool transparentBlack(const pqhost::Image& image) {
    return pqhost::withPixelType(image.depth(), [&](auto pixel) {
        using Pixel = decltype(pixel);
        return everyPixelIs(image, Pixel{});
    });
}
