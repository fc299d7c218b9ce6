// The smart-render records and callback tables (commands 23 and 24), laid out as the host's;
// the reserved bytes are the host's own members.
#pragma once

#include "ae_effect.h"

#if !defined(PARQUELL_HOST_SDK)

// One request layout serves three places: the start of both command inputs and the argument of
// `checkout_layer`, so a change here moves members in all of them.
struct PF_RenderRequest {
    PF_LRect rect;
    PF_Field field;
    PF_ChannelMask channel_mask;
    PF_Boolean preserve_rgb_of_zero_alpha;
    // Fills bytes 25 to 27, so that `reserved` starts at 28, a multiple of 4.
    A_char unused[3];
    A_long reserved[4];
};

// The host writes the whole record, though the effect reads only `max_result_rect`.
struct PF_CheckoutResult {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_RationalScale par;
    PF_Boolean solid;
    // Bytes 41 to 43; the numbers in a reserved name are its first byte and the byte after its
    // last.
    A_u_char reserved_41_44[3];
    A_long ref_width;
    A_long ref_height;
    A_u_char reserved_52_76[24];
};

// Aligned as the host's, whose reserved members include pointers.
struct alignas(8) PF_PreRenderInput {
    PF_RenderRequest output_request;
    // Directly after the 44-byte request; with the 18 reserved bytes the record comes to 44 + 2 +
    // 18 = 64.
    A_short bitdepth;
    A_u_char reserved_46_64[18];
};

struct PF_PreRenderOutput {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_Boolean solid;
    A_u_char reserved_33_34[1];
    A_short flags;
    A_u_char reserved_36_40[4];
    // The host carries this pointer from pre-render to smart render, where it arrives as
    // `PF_SmartRenderInput::pre_render_data`.
    void* pre_render_data;
    A_u_char reserved_48_56[8];
};

struct PF_PreRenderCallbacks {
    // `checkout_idL` is the effect's own key for this checkout; `checkout_layer_pixels` later
    // takes the same value. Times are counts of 1/`time_scale` second: `what_time` 50 at scale 25
    // is 2 seconds.
    PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                             const PF_RenderRequest* req, A_long what_time, A_long time_step,
                             A_u_long time_scale, PF_CheckoutResult* checkout_result);
    A_u_char reserved_8_16[8];
};

struct PF_PreRenderExtra {
    PF_PreRenderInput* input;
    PF_PreRenderOutput* output;
    PF_PreRenderCallbacks* cb;
};

// Matches PF_PreRenderInput only through `bitdepth`; from byte 46 the two differ, so one can't
// stand in for the other.
struct PF_SmartRenderInput {
    PF_RenderRequest output_request;
    A_short bitdepth;
    A_u_char reserved_46_48[2];
    void* pre_render_data;
    A_u_char reserved_56_72[16];
};

struct PF_SmartRenderCallbacks {
    // Gives the pixels of a layer that was checked out under this id during pre-render; the world
    // stays the host's.
    PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL,
                                    PF_EffectWorld** pixels);
    // Ends the use of the pixels obtained under the same id; the world pointer must not be used
    // afterwards.
    PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL);
    PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
};

// Has no output record, unlike PF_PreRenderExtra: the result is written into the world that
// `checkout_output` gives.
struct PF_SmartRenderExtra {
    PF_SmartRenderInput* input;
    PF_SmartRenderCallbacks* cb;
};

#endif  // !PARQUELL_HOST_SDK

// The pins stand outside the `#if`, so they check the SDK's declarations as well as ours and can
// name only members that both have.
PARQUELL_PIN_RECORD(PF_RenderRequest, 44, 4);
PARQUELL_PIN_MEMBER(PF_RenderRequest, rect, 0, 16);
PARQUELL_PIN_MEMBER(PF_RenderRequest, field, 16, 4);
PARQUELL_PIN_MEMBER(PF_RenderRequest, channel_mask, 20, 4);
PARQUELL_PIN_MEMBER(PF_RenderRequest, preserve_rgb_of_zero_alpha, 24, 1);
PARQUELL_PIN_MEMBER(PF_RenderRequest, unused, 25, 3);
PARQUELL_PIN_MEMBER(PF_RenderRequest, reserved, 28, 16);

PARQUELL_PIN_RECORD(PF_CheckoutResult, 76, 4);
PARQUELL_PIN_MEMBER(PF_CheckoutResult, result_rect, 0, 16);
PARQUELL_PIN_MEMBER(PF_CheckoutResult, max_result_rect, 16, 16);
PARQUELL_PIN_MEMBER(PF_CheckoutResult, par, 32, 8);
PARQUELL_PIN_MEMBER(PF_CheckoutResult, solid, 40, 1);
PARQUELL_PIN_MEMBER(PF_CheckoutResult, ref_width, 44, 4);
PARQUELL_PIN_MEMBER(PF_CheckoutResult, ref_height, 48, 4);

PARQUELL_PIN_RECORD(PF_PreRenderInput, 64, 8);
PARQUELL_PIN_MEMBER(PF_PreRenderInput, output_request, 0, 44);
// Pins the nested rectangle too, since code reaches it through `output_request`.
PARQUELL_PIN_MEMBER(PF_PreRenderInput, output_request.rect, 0, 16);
PARQUELL_PIN_MEMBER(PF_PreRenderInput, bitdepth, 44, 2);

// The alignment of 8 comes from the `pre_render_data` pointer, which is why bytes 36 to 39 are
// filled before it.
PARQUELL_PIN_RECORD(PF_PreRenderOutput, 56, 8);
PARQUELL_PIN_MEMBER(PF_PreRenderOutput, result_rect, 0, 16);
PARQUELL_PIN_MEMBER(PF_PreRenderOutput, max_result_rect, 16, 16);
PARQUELL_PIN_MEMBER(PF_PreRenderOutput, solid, 32, 1);
PARQUELL_PIN_MEMBER(PF_PreRenderOutput, flags, 34, 2);
PARQUELL_PIN_MEMBER(PF_PreRenderOutput, pre_render_data, 40, 8);

PARQUELL_PIN_RECORD(PF_PreRenderCallbacks, 16, 8);
PARQUELL_PIN_MEMBER(PF_PreRenderCallbacks, checkout_layer, 0, 8);

PARQUELL_PIN_RECORD(PF_PreRenderExtra, 24, 8);
PARQUELL_PIN_MEMBER(PF_PreRenderExtra, input, 0, 8);
PARQUELL_PIN_MEMBER(PF_PreRenderExtra, output, 8, 8);
PARQUELL_PIN_MEMBER(PF_PreRenderExtra, cb, 16, 8);

PARQUELL_PIN_RECORD(PF_SmartRenderInput, 72, 8);
PARQUELL_PIN_MEMBER(PF_SmartRenderInput, output_request, 0, 44);
PARQUELL_PIN_MEMBER(PF_SmartRenderInput, output_request.rect, 0, 16);
PARQUELL_PIN_MEMBER(PF_SmartRenderInput, bitdepth, 44, 2);
PARQUELL_PIN_MEMBER(PF_SmartRenderInput, pre_render_data, 48, 8);

// Three 8-byte pointers; two swapped entries would still give 24 bytes, so the member pins below
// are what catch a wrong order.
PARQUELL_PIN_RECORD(PF_SmartRenderCallbacks, 24, 8);
PARQUELL_PIN_MEMBER(PF_SmartRenderCallbacks, checkout_layer_pixels, 0, 8);
PARQUELL_PIN_MEMBER(PF_SmartRenderCallbacks, checkin_layer_pixels, 8, 8);
PARQUELL_PIN_MEMBER(PF_SmartRenderCallbacks, checkout_output, 16, 8);

PARQUELL_PIN_RECORD(PF_SmartRenderExtra, 16, 8);
PARQUELL_PIN_MEMBER(PF_SmartRenderExtra, input, 0, 8);
PARQUELL_PIN_MEMBER(PF_SmartRenderExtra, cb, 8, 8);
