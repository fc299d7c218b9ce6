// The effect twice: the OpenFX plug-in through our OpenFX host and the After Effects module
// through our other host, with the same settings, so that a test renders one picture through
// both. Pictures cross between the hosts' layouts here (rows flipped, RGBA to ARGB), never in
// a comparison.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pqhost/pqhost.h"
#include "pqofx/pqofx.h"
#include "tiling_mode.h"

// The effect's settings as a user sets them in either host.
struct EffectSettings {
    int tilingOption = 0;  // the index of the OpenFX choice; the mode is the option's
    double blendPercent = 0.0;
    int right = 0;
    int left = 0;
    int down = 0;
    int up = 0;
};

// The modes in the order of the OpenFX choice: the popup's, without its separator.
std::vector<TilingMode> tilingOptionModes();

// A picture in the OpenFX layout: channels drawn from a fixed seed, over every value of the
// depth (float from -0.25 to 1.25 in steps of 1/1000, outside the nominal range both ways).
pqofx::HostImage randomOfxImage(pqofx::PixelDepth depth, const OfxRectI& bounds,
                                pqofx::RowOrder order, unsigned seed);

// The same picture in the After Effects layout, top row first, alpha first. 16-bit channels
// become float channels of the same values (the hosts' 16-bit ranges differ; float holds both).
pqhost::Image aeImageOf(const pqofx::HostImage& image);
// The other way; `bounds` places it (their size must be the image's).
pqofx::HostImage ofxImageOf(const pqhost::Image& image, const OfxRectI& bounds,
                            pqofx::RowOrder order);

// Loaded once per test program: a plug-in binary keeps one host pointer for all its users.
pqofx::Plugin& ofxPlugin();

class EffectPair {
public:
    EffectPair();
    pqofx::Instance& instance() { return *instance_; }
    pqhost::Effect& aex() { return aex_; }

    // Sets both effects; the OpenFX one as a user changes its parameters, one by one.
    void apply(const EffectSettings& settings);

    // The region of definition at the scale, in canonical coordinates, and the pixels that it
    // covers at the scale (rounded outwards, as hosts round).
    OfxRectD regionOfDefinition(const pqofx::ActionArgs& args = {});
    OfxRectI renderBounds(const pqofx::ActionArgs& args = {}, double pixelAspect = 1.0);

    // The whole frame of the connected source at the scale, into a sentinel-filled output.
    pqofx::HostImage renderOfx(pqofx::PixelDepth depth, pqofx::RowOrder order,
                               const pqofx::ActionArgs& args = {}, double pixelAspect = 1.0);

    // The module's frame of the same picture (aeImageOf of the source) at 1/downsample.
    pqhost::Image renderAex(const pqhost::Image& fullResolutionSource, A_long downsample = 1);

private:
    std::unique_ptr<pqofx::Instance> instance_;
    pqhost::Effect aex_;
};

// A test suite's one pair, made before its first test and gone after its last, so that both
// effects are loaded and described once per suite. Base is the suite's gtest fixture.
template <typename Base>
class WithEffectPair : public Base {
protected:
    static void SetUpTestSuite() { pair = new EffectPair; }
    static void TearDownTestSuite() {
        delete pair;
        pair = nullptr;
    }
    static inline EffectPair* pair = nullptr;
};
