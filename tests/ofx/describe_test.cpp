// What the plug-in tells a host: its identity, contexts, depths and parameters; the greying of
// "Blend Borders"; that it needs no OpenCL on the CPU; and its answers to bad images and unknown
// actions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_pair.h"
#include "ofx_gpu_render.h"
#include "tiling_mode_table.h"

namespace {

using pqofx::Components;
using pqofx::HostImage;
using pqofx::ImageFault;
using pqofx::PixelDepth;

// Reads the values of a string property in index order, so comparing the result with a list checks
// the count and the order too. A property of dimension 0 gives an empty list.
std::vector<std::string> strings(const pqofx::PropertySet& props, const char* name) {
    std::vector<std::string> values;
    for (int i = 0; i < props.dimension(name); ++i) values.push_back(props.getString(name, i));
    return values;
}

// OpenCL is loaded only for a render that the host puts on OpenCL: a host without it loads the
// plug-in and renders on the CPU as before.
TEST(Describe, ACpuRenderNeedsNoOpenCl) {
    EffectPair pair;
    pair.apply({.tilingOption = 3, .blendPercent = 50.0, .right = 4, .up = 2});
    const HostImage source =
        randomOfxImage(PixelDepth::kFloat, {0, 0, 9, 8}, pqofx::RowOrder::kBottomUp, 2);
    pair.instance().connectSource(&source);
    pair.renderOfx(PixelDepth::kFloat, pqofx::RowOrder::kBottomUp);
    // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the process,
    // so null shows that the render did not bring it in. Code in this process that had loaded it
    // earlier and still held it would fail the check too.
    EXPECT_EQ(dlopen("libOpenCL.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

TEST(Describe, TheEffectAndItsParameters) {
    pqofx::Plugin& plugin = ofxPlugin();
    ASSERT_EQ(plugin.loadStatus(), kOfxStatOK);
    ASSERT_EQ(plugin.describe(), kOfxStatOK);
    const pqofx::PropertySet& effect = plugin.descriptor().properties();
    EXPECT_EQ(effect.getString(kOfxPropLabel), "KX Parquell");
    EXPECT_EQ(effect.getString(kOfxImageEffectPluginPropGrouping), "Stylize");
    EXPECT_EQ(
        strings(effect, kOfxImageEffectPropSupportedContexts),
        (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
    EXPECT_EQ(strings(effect, kOfxImageEffectPropSupportedPixelDepths),
              (std::vector<std::string>{kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat}));
    EXPECT_EQ(effect.getInt(kOfxImageEffectPropSupportsTiles), 1);
    EXPECT_EQ(effect.getInt(kOfxImageEffectPropSupportsMultiResolution), 1);
    EXPECT_EQ(effect.getString(kOfxImageEffectPluginRenderThreadSafety),
              kOfxImageEffectRenderFullySafe);
    EXPECT_EQ(effect.getString(kOfxImageEffectPropOpenCLRenderSupported), "true");

    for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}) {
        SCOPED_TRACE(context);
        // Each context has a descriptor of its own, filled by this call, so it has to come before
        // the descriptor is read.
        ASSERT_EQ(plugin.describeInContext(context), kOfxStatOK);
        pqofx::Effect& described = *plugin.contextDescriptor(context);
        for (const char* clip :
             {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
            ASSERT_NE(described.findClip(clip), nullptr) << clip;
            // RGBA is the only component type offered; the RGB and alpha sources of kBadImages are
            // images that go against this.
            EXPECT_EQ(strings(described.findClip(clip)->properties(),
                              kOfxImageEffectPropSupportedComponents),
                      std::vector<std::string>{kOfxImageComponentRGBA});
        }
        std::vector<std::string> labels;
        for (const auto& param : described.params().params()) {
            labels.push_back(param->properties().getString(kOfxPropLabel));
        }
        // In the order of the module's parameters.
        EXPECT_EQ(labels, (std::vector<std::string>{"Expand Right", "Expand Left", "Expand Down",
                                                    "Expand Up", "Tiling", "Blend Borders"}));
        const pqofx::PropertySet& tiling = described.params().find("tiling")->properties();
        std::vector<std::string> popup;
        // The expected names come from the mode table, in the order of tilingOptionModes, so
        // choice i has to carry the name of mode i of that list; with two names swapped, a user
        // would pick one mode and get another.
        for (const TilingMode mode : tilingOptionModes()) {
            popup.emplace_back(findTilingModeFacts(mode)->popupName);
        }
        EXPECT_EQ(strings(tiling, kOfxParamPropChoiceOption), popup);
        const pqofx::PropertySet& right = described.params().find("expandRight")->properties();
        EXPECT_EQ(right.getInt(kOfxParamPropMin), 0);
        EXPECT_EQ(right.getInt(kOfxParamPropMax), 20000);
        const pqofx::PropertySet& blend = described.params().find("blendBorders")->properties();
        EXPECT_EQ(blend.getDouble(kOfxParamPropMin), 0.0);
        EXPECT_EQ(blend.getDouble(kOfxParamPropMax), 100.0);
    }
    EXPECT_EQ(plugin.describeInContext(kOfxImageEffectContextGenerator), kOfxStatErrUnsupported);
}

// Reads the flag from the instance, not from the descriptor, because it follows the mode chosen in
// that instance.
bool blendEnabled(pqofx::Instance& instance) {
    return instance.param("blendBorders").properties().getInt(kOfxParamPropEnabled) != 0;
}

// Greyed out for the modes without seams to soften, whenever "Tiling" changes and for an
// instance made with such a mode stored.
TEST(Describe, BlendBordersIsDisabledWhereNoSeamBlends) {
    EffectPair pair;
    EXPECT_TRUE(blendEnabled(pair.instance()));
    const std::vector<TilingMode> modes = tilingOptionModes();
    for (std::size_t option = 0; option < modes.size(); ++option) {
        SCOPED_TRACE(option);
        // The parameter takes the index of the choice, not a TilingMode value; modes[option] turns
        // one into the other for the expectation below.
        pair.instance().changeParam("tiling", static_cast<int>(option));
        EXPECT_EQ(blendEnabled(pair.instance()),
                  blendedSeamsOf(modes[option]) != BlendedSeams::None);
    }
    OfxStatus status = kOfxStatFailed;
    // No parameter is changed after creation here, so the greying has to come from creating the
    // instance with the stored index.
    const auto stored = ofxPlugin().createInstance(kOfxImageEffectContextFilter, status,
                                                   {{"tiling", 14}});  // Slide
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(blendEnabled(*stored));
}

// One render that must be refused: either a fault is set on the source or the output, or both
// faults are kNone and the depths or components are what the effect does not take. The output is
// RGBA in every case.
struct BadImage {
    const char* name;
    PixelDepth sourceDepth;
    Components sourceComponents;
    ImageFault sourceFault;
    PixelDepth outputDepth;
    ImageFault outputFault;
};

// HalfFloats uses one depth on both sides, so it is refused for the depth itself, while
// DepthsDiffer pairs two depths that are each supported.
const BadImage kBadImages[] = {
    {"NoSource", PixelDepth::kByte, Components::kRGBA, ImageFault::kNoImage, PixelDepth::kByte,
     ImageFault::kNone},
    {"NoOutput", PixelDepth::kByte, Components::kRGBA, ImageFault::kNone, PixelDepth::kByte,
     ImageFault::kNoImage},
    {"NullSourceData", PixelDepth::kFloat, Components::kRGBA, ImageFault::kNullData,
     PixelDepth::kFloat, ImageFault::kNone},
    {"NullOutputData", PixelDepth::kFloat, Components::kRGBA, ImageFault::kNone, PixelDepth::kFloat,
     ImageFault::kNullData},
    {"HalfFloats", PixelDepth::kHalf, Components::kRGBA, ImageFault::kNone, PixelDepth::kHalf,
     ImageFault::kNone},
    {"DepthsDiffer", PixelDepth::kByte, Components::kRGBA, ImageFault::kNone, PixelDepth::kFloat,
     ImageFault::kNone},
    {"RgbSource", PixelDepth::kShort, Components::kRGB, ImageFault::kNone, PixelDepth::kShort,
     ImageFault::kNone},
    {"AlphaSource", PixelDepth::kByte, Components::kAlpha, ImageFault::kNone, PixelDepth::kByte,
     ImageFault::kNone},
};

// Refused with a status, the output left as it was, and every image fetched released.
TEST(Refusals, BadImagesAreRefusedAndEveryImageReleased) {
    EffectPair pair;
    // Growing the 4 x 3 source by 2 pixels on each side gives exactly the output bounds used
    // below, {-2, -2, 6, 5}, so the size of the output is no reason for a refusal.
    pair.apply({0, 37.5, 2, 2, 2, 2});
    for (const BadImage& c : kBadImages) {
        SCOPED_TRACE(c.name);
        HostImage source(c.sourceDepth, c.sourceComponents, {0, 0, 4, 3});
        source.fillSentinel();
        pair.instance().connectSource(&source, 1.0, std::nullopt, c.sourceFault);
        HostImage output(c.outputDepth, Components::kRGBA, {-2, -2, 6, 5});
        output.fillSentinel();
        // Taken after the sentinel fill and before the render, so a single pixel written before
        // the refusal shows as a difference.
        const HostImage untouched = output;
        const OfxStatus status = pair.instance().render({}, output.bounds(), output, c.outputFault);
        EXPECT_NE(status, kOfxStatOK);
        EXPECT_TRUE(output.samePixels(untouched));
        // A refusal may come after one image was already fetched, as when only the output is
        // missing; that image still has to be given back.
        const pqofx::ImageCounts counts = ofxPlugin().host().imageCounts();
        EXPECT_EQ(counts.fetched, counts.released);
    }
}

TEST(Refusals, AnUnknownActionIsLeftToTheHost) {
    EffectPair pair;
    // This reply tells the host that the action was not handled and that its default applies,
    // which is not an error.
    EXPECT_EQ(pair.instance().sendAction("OfxActionNobodyKnows", nullptr, nullptr),
              kOfxStatReplyDefault);
}

}  // namespace
