// Frames on both paths: output size and placement, the in record of each command, the
// layer as the effect receives it, and the request and checkouts of the smart path.
#include <gtest/gtest.h>

#include "fake_effect.h"

namespace {

using pqhost::Depth;
using pqhost::FrameOptions;
using pqhost::Image;
using pqhost::RenderPath;

// Frame setup answers the input enlarged by 3 left, 1 right, 2 up, 4 down; render writes
// every output pixel with its own coordinates and records the in record it was given.
struct ExpandingEffect {
    // Copies of what the last render command received, kept so that tests can look at them
    // afterwards. Tests use only sizes, origins, time and scale from them, not the pixels that
    // layer points to.
    PF_InData renderIn{};
    PF_EffectWorld layer{};

    PF_Err operator()(PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
                      PF_LayerDef* output, void* extra) {
        // The 4 columns are 3 left plus 1 right and the 6 rows are 2 up plus 4 down. The origin is
        // the place of the input's top left corner within the output.
        if (cmd == PF_Cmd_FRAME_SETUP) {
            out->width = params[0]->u.ld.width + 4;
            out->height = params[0]->u.ld.height + 6;
            out->origin = PF_Point{3, 2};
        } else if (cmd == PF_Cmd_RENDER) {
            renderIn = *in;
            layer = params[0]->u.ld;
            return writeCoordinates(output);
        } else if (cmd == PF_Cmd_SMART_PRE_RENDER) {
            auto* pre = static_cast<PF_PreRenderExtra*>(extra);
            PF_CheckoutResult layerResult{};
            PF_RenderRequest request = pre->input->output_request;
            if (const PF_Err err =
                    pre->cb->checkout_layer(in->effect_ref, 0, 0, &request, in->current_time,
                                            in->time_step, in->time_scale, &layerResult)) {
                return err;
            }
            // The enlargement starts from the whole layer and not from the part that was
            // requested, so max_result_rect stays the same whatever the request is.
            const PF_LRect m = layerResult.max_result_rect;
            const PF_LRect e{m.left - 3, m.top - 2, m.right + 1, m.bottom + 4};
            pre->output->max_result_rect = e;
            const PF_LRect q = pre->input->output_request.rect;
            // The result is the enlarged layer cut to the request. A 10 x 5 layer at (0, 0) gives
            // e = {-3, -2, 11, 9}, and the request {2, 1, 6, 4} lies inside it, so the result
            // equals the request.
            pre->output->result_rect =
                PF_LRect{std::max(e.left, q.left), std::max(e.top, q.top),
                         std::min(e.right, q.right), std::min(e.bottom, q.bottom)};
        } else if (cmd == PF_Cmd_SMART_RENDER) {
            auto* smart = static_cast<PF_SmartRenderExtra*>(extra);
            PF_EffectWorld* input = nullptr;
            PF_EffectWorld* world = nullptr;
            // The id must be the one that pre-render used for its checkout, here 0.
            if (const PF_Err err = smart->cb->checkout_layer_pixels(in->effect_ref, 0, &input)) {
                return err;
            }
            if (const PF_Err err = smart->cb->checkout_output(in->effect_ref, &world)) {
                return err;
            }
            renderIn = *in;
            layer = *input;
            return writeCoordinates(world);
        }
        return PF_Err_NONE;
    }

    static PF_Err writeCoordinates(PF_EffectWorld* world) {
        for (A_long y = 0; y < world->height; ++y) {
            // Rows are found through rowbytes, since a row may be longer than its pixels.
            auto* row = reinterpret_cast<PF_Pixel*>(reinterpret_cast<char*>(world->data) +
                                                    y * world->rowbytes);
            for (A_long x = 0; x < world->width; ++x) {
                // Coordinates are stored in 8 bits and would repeat from 256 on, far above the
                // output sizes in these tests.
                row[x] = PF_Pixel{255, static_cast<A_u_char>(x), static_cast<A_u_char>(y), 0};
            }
        }
        return PF_Err_NONE;
    }
};

Image layerImage(A_long width, A_long height) {
    Image image(Depth::k8, width, height);
    image.fill(PF_Pixel{255, 10, 20, 30});
    return image;
}

// Frame setup's answer decides the output, 10 + 4 by 5 + 6, and its origin comes back in the
// render's in record. The width and height of that record still describe the layer, not the
// output. The last pixel (13, 10) holding its own coordinates shows that the whole area was
// written.
TEST(Frame, ClassicOutputHasTheAnsweredSizeAndOriginIsHandedBack) {
    ExpandingEffect fx;
    pqhost::Effect effect = fake::effect(std::ref(fx));
    FrameOptions options;
    options.path = RenderPath::kClassic;
    options.call.current_time = 7;
    const pqhost::FrameResult frame = effect.renderFrame(layerImage(10, 5), options);

    ASSERT_EQ(frame.err, PF_Err_NONE);
    EXPECT_EQ(frame.path, RenderPath::kClassic);
    EXPECT_EQ(frame.output.width(), 14);
    EXPECT_EQ(frame.output.height(), 11);
    EXPECT_EQ(frame.origin.h, 3);
    EXPECT_EQ(frame.origin.v, 2);
    EXPECT_EQ(fx.renderIn.output_origin_x, 3);
    EXPECT_EQ(fx.renderIn.output_origin_y, 2);
    EXPECT_EQ(fx.renderIn.width, 10);
    EXPECT_EQ(fx.renderIn.height, 5);
    EXPECT_EQ(fx.renderIn.current_time, 7);
    EXPECT_EQ(fx.layer.width, 10);
    EXPECT_EQ(frame.output.at<PF_Pixel>(13, 10).red, 13);
    EXPECT_EQ(frame.output.at<PF_Pixel>(13, 10).green, 10);
}

// Only the layer shrinks: the in record keeps the full 10 x 5 size and gives the scale as 1/4. An
// effect that measures in full-size pixels has to apply that scale itself. The output follows the
// reduced layer, 3 + 4 = 7 wide.
TEST(Frame, ClassicAtReducedResolutionGetsTheDownsampledLayer) {
    ExpandingEffect fx;
    pqhost::Effect effect = fake::effect(std::ref(fx));
    FrameOptions options;
    options.path = RenderPath::kClassic;
    options.downsample = 4;
    const pqhost::FrameResult frame = effect.renderFrame(layerImage(10, 5), options);

    ASSERT_EQ(frame.err, PF_Err_NONE);
    EXPECT_EQ(fx.layer.width, 3);   // ceil(10 / 4)
    EXPECT_EQ(fx.layer.height, 2);  // ceil(5 / 4)
    EXPECT_EQ(fx.renderIn.width, 10);
    EXPECT_EQ(fx.renderIn.height, 5);
    EXPECT_EQ(fx.renderIn.downsample_x.num, 1);
    EXPECT_EQ(fx.renderIn.downsample_x.den, 4u);
    EXPECT_EQ(fx.renderIn.downsample_y.den, 4u);
    EXPECT_EQ(frame.output.width(), 7);
}

// Origins are absolute and move with the layer: 100 - 3 = 97 and 50 - 2 = 48. The difference
// between the layer's origin and the output's does not depend on the position, and it equals the
// origin that the classic path reports.
TEST(Frame, SmartOutputCoversTheResultAndOriginsGiveThePlacement) {
    ExpandingEffect fx;
    pqhost::Effect effect = fake::effect(std::ref(fx));
    FrameOptions options;
    options.path = RenderPath::kSmart;
    options.layer_position = PF_Point{100, 50};
    const pqhost::FrameResult frame = effect.renderFrame(layerImage(10, 5), options);

    ASSERT_EQ(frame.err, PF_Err_NONE);
    EXPECT_EQ(frame.output.width(), 14);
    EXPECT_EQ(frame.output.height(), 11);
    EXPECT_EQ(frame.output.world()->origin_x, 97);
    EXPECT_EQ(frame.output.world()->origin_y, 48);
    EXPECT_EQ(fx.layer.origin_x - frame.output.world()->origin_x, 3);
    EXPECT_EQ(fx.layer.origin_y - frame.output.world()->origin_y, 2);
    EXPECT_EQ(frame.origin.h, 3);
    EXPECT_EQ(frame.origin.v, 2);
    ASSERT_EQ(frame.setup.layer_checkouts.size(), 1u);
    EXPECT_EQ(frame.render->layer_pixel_checkouts, std::vector<A_long>{0});
    EXPECT_EQ(frame.render->suites.outstanding(), 0);
}

// The output takes the size of the request, 6 - 2 = 4 by 4 - 1 = 3. The layer arrives cropped, and
// its origin (2, 1) tells the effect which part it holds.
TEST(Frame, SmartRequestClipsTheOutputAndCropsTheCheckedOutLayer) {
    ExpandingEffect fx;
    pqhost::Effect effect = fake::effect(std::ref(fx));
    FrameOptions options;
    options.path = RenderPath::kSmart;
    options.request = PF_LRect{2, 1, 6, 4};
    const pqhost::FrameResult frame = effect.renderFrame(layerImage(10, 5), options);

    ASSERT_EQ(frame.err, PF_Err_NONE);
    EXPECT_EQ(frame.output.width(), 4);
    EXPECT_EQ(frame.output.height(), 3);
    EXPECT_EQ(fx.layer.width, 4);  // the layer checkout asked only for the request
    EXPECT_EQ(fx.layer.origin_x, 2);
    EXPECT_EQ(fx.layer.origin_y, 1);
}

// A large output in pieces, as a host renders it: one reduction of the layer for all of them,
// each piece pre-rendered and rendered with its own request.
TEST(Frame, SmartPiecesOfAReducedLayerRenderOneRequestAtATime) {
    ExpandingEffect fx;
    pqhost::Effect effect = fake::effect(std::ref(fx));
    // width() and height() report the full size, while pixels() holds the reduced layer, 5 / 2
    // rounded up to 3 rows.
    const pqhost::FrameLayer layer(layerImage(10, 5), 2);
    EXPECT_EQ(layer.width(), 10);
    EXPECT_EQ(layer.height(), 5);
    EXPECT_EQ(layer.pixels().width(), 5);
    EXPECT_EQ(layer.pixels().height(), 3);
    FrameOptions options;
    options.path = RenderPath::kSmart;
    options.downsample = 2;

    // Without a request the pre-render gives the full area to cut up, 5 + 4 by 3 + 6. beginFrame
    // sends only the geometry command, so there is no render result and no output yet.
    const pqhost::FrameResult whole = effect.beginFrame(layer, options);
    ASSERT_EQ(whole.err, PF_Err_NONE);
    EXPECT_FALSE(whole.render);
    EXPECT_TRUE(whole.output.empty());
    const PF_LRect all = whole.pre_render.result_rect;
    EXPECT_EQ(all.right - all.left, 9);
    EXPECT_EQ(all.bottom - all.top, 9);
    // Nine rows in steps of 4 give pieces of 4, 4 and 1 rows; the min keeps the last one inside
    // the area.
    for (A_long top = all.top; top < all.bottom; top += 4) {
        options.request = PF_LRect{all.left, top, all.right, std::min(top + 4, all.bottom)};
        // Each piece needs its own beginFrame, because the result rectangle that finishFrame
        // renders comes from the pre-render made for that request.
        pqhost::FrameResult piece = effect.beginFrame(layer, options);
        ASSERT_EQ(piece.err, PF_Err_NONE);
        effect.finishFrame(layer, options, piece);
        ASSERT_EQ(piece.err, PF_Err_NONE);
        EXPECT_EQ(piece.output.width(), 9);
        EXPECT_EQ(piece.output.height(), std::min(4, all.bottom - top));
        EXPECT_EQ(piece.output.world()->origin_y, top);
        EXPECT_EQ(fx.renderIn.width, 10);
        EXPECT_EQ(fx.renderIn.downsample_x.den, 2u);
        EXPECT_LE(fx.layer.width, 5);  // of the reduced layer
    }
}

// The classic path splits in the same way: beginFrame stops after frame setup, whose answer is
// already readable, and finishFrame fills output and render in the same result.
TEST(Frame, ClassicFrameSetupAndRenderOneAtATime) {
    ExpandingEffect fx;
    pqhost::Effect effect = fake::effect(std::ref(fx));
    const pqhost::FrameLayer layer(layerImage(10, 5), 1);
    FrameOptions options;
    options.path = RenderPath::kClassic;
    pqhost::FrameResult frame = effect.beginFrame(layer, options);
    ASSERT_EQ(frame.err, PF_Err_NONE);
    EXPECT_EQ(frame.path, RenderPath::kClassic);
    EXPECT_EQ(frame.setup.out_data.width, 14);
    EXPECT_FALSE(frame.render);
    effect.finishFrame(layer, options, frame);
    ASSERT_EQ(frame.err, PF_Err_NONE);
    EXPECT_EQ(frame.output.width(), 14);
    EXPECT_EQ(frame.output.height(), 11);
    EXPECT_EQ(frame.origin.h, 3);
    EXPECT_EQ(fx.renderIn.output_origin_y, 2);
    // A frame can be finished only once; a second call throws and does not render again.
    EXPECT_THROW(effect.finishFrame(layer, options, frame), std::invalid_argument);
}

// Misuse by the caller throws std::invalid_argument, while an error from the effect is returned in
// frame.err.
TEST(Frame, FramesInPiecesRefuseAnotherFactorAndAFailedGeometryCommand) {
    pqhost::Effect effect =
        fake::effect([](PF_Cmd cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*) {
            return cmd == PF_Cmd_SMART_PRE_RENDER ? PF_Err_OUT_OF_MEMORY : PF_Err_NONE;
        });
    const pqhost::FrameLayer layer(layerImage(4, 4), 1);
    FrameOptions options;
    options.path = RenderPath::kSmart;
    options.downsample = 2;
    // The layer was reduced by 1 and the options ask for 2. The two factors must agree, or the
    // scale told to the effect would not fit its pixels.
    EXPECT_THROW(effect.beginFrame(layer, options), std::invalid_argument);
    options.downsample = 1;
    pqhost::FrameResult frame = effect.beginFrame(layer, options);
    EXPECT_EQ(frame.err, PF_Err_OUT_OF_MEMORY);
    // A frame whose pre-render failed has no usable geometry, so it cannot be finished.
    EXPECT_THROW(effect.finishFrame(layer, options, frame), std::invalid_argument);
    EXPECT_THROW(pqhost::FrameLayer(layerImage(4, 4), 0), std::invalid_argument);
}

}  // namespace
