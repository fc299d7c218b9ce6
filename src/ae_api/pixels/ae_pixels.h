// The host's pixel and image types: the only part of the host interface that the tiling
// engine may see. Our own declarations, laid out as the host lays out its records; the module
// and our own host share them, and code reaches every record by member name only. A build
// against the host's SDK (PARQUELL_HOST_SDK) takes the SDK's declarations instead, and the
// same pins check them.
#pragma once

#include "host_layout_pins.h"

#if defined(PARQUELL_HOST_SDK)
#include <AE_Effect.h>
#else

#include <cstdint>

using A_char = char;
using A_u_char = unsigned char;
using A_short = std::int16_t;
using A_u_short = std::uint16_t;
using A_long = std::int32_t;
using A_u_long = std::uint32_t;
using PF_Boolean = A_char;

// Host error code: 0 is success, every other value reaches the host unchanged.
using PF_Err = A_long;
using PF_Fixed = A_long;  // 16.16 fixed point

constexpr PF_Err PF_Err_NONE = 0;
constexpr PF_Err PF_Err_OUT_OF_MEMORY = 4;
constexpr PF_Err PF_Err_INTERNAL_STRUCT_DAMAGED = 512;
constexpr PF_Err PF_Err_INVALID_INDEX = 513;
constexpr PF_Err PF_Err_UNRECOGNIZED_PARAM_TYPE = 514;
constexpr PF_Err PF_Err_INVALID_CALLBACK = 515;
constexpr PF_Err PF_Err_BAD_CALLBACK_PARAM = 516;

constexpr A_long PF_MAX_CHAN8 = 255;
constexpr A_long PF_MAX_CHAN16 = 32768;

// Channels in the host's order: alpha first.
struct PF_Pixel {
    A_u_char alpha;
    A_u_char red;
    A_u_char green;
    A_u_char blue;
};
using PF_Pixel8 = PF_Pixel;

struct PF_Pixel16 {
    A_u_short alpha;
    A_u_short red;
    A_u_short green;
    A_u_short blue;
};

using PF_FpShort = float;
struct PF_PixelFloat {
    PF_FpShort alpha;
    PF_FpShort red;
    PF_FpShort green;
    PF_FpShort blue;
};
using PF_Pixel32 = PF_PixelFloat;

// Right and bottom are exclusive; empty when left >= right or top >= bottom.
struct PF_LRect {
    A_long left;
    A_long top;
    A_long right;
    A_long bottom;
};
using PF_Rect = PF_LRect;

using PF_PixelPtr = PF_Pixel*;

constexpr A_long PF_WorldFlag_DEEP = 1;

// An image. `data` is pixel (0, 0); rows are `rowbytes` apart, which may exceed width times
// the pixel size. `origin_x`/`origin_y` place it in layer coordinates (smart path). The
// reserved bytes are the host's own members.
struct PF_LayerDef {
    A_u_char reserved_0_16[16];
    A_long world_flags;
    A_u_char reserved_20_24[4];
    PF_PixelPtr data;
    A_long rowbytes;
    A_long width;
    A_long height;
    PF_LRect extent_hint;
    A_u_char reserved_60_104[44];
    A_long origin_x;
    A_long origin_y;
    A_u_char reserved_112_120[8];
};
using PF_EffectWorld = PF_LayerDef;

#endif  // PARQUELL_HOST_SDK

PARQUELL_PIN_SCALAR(A_char, 1, true);
PARQUELL_PIN_SCALAR(A_u_char, 1, false);
PARQUELL_PIN_SCALAR(A_short, 2, true);
PARQUELL_PIN_SCALAR(A_u_short, 2, false);
PARQUELL_PIN_SCALAR(A_long, 4, true);
PARQUELL_PIN_SCALAR(A_u_long, 4, false);
PARQUELL_PIN_SCALAR(PF_Boolean, 1, true);
PARQUELL_PIN_SCALAR(PF_Fixed, 4, true);
PARQUELL_PIN_SCALAR(PF_Err, 4, true);
PARQUELL_PIN_SCALAR(PF_FpShort, 4, true);
static_assert(sizeof(PF_PixelPtr) == 8, "PF_PixelPtr is not the host's");

PARQUELL_PIN_RECORD(PF_Pixel, 4, 1);
PARQUELL_PIN_MEMBER(PF_Pixel, alpha, 0, 1);
PARQUELL_PIN_MEMBER(PF_Pixel, red, 1, 1);
PARQUELL_PIN_MEMBER(PF_Pixel, green, 2, 1);
PARQUELL_PIN_MEMBER(PF_Pixel, blue, 3, 1);

PARQUELL_PIN_RECORD(PF_Pixel16, 8, 2);
PARQUELL_PIN_MEMBER(PF_Pixel16, alpha, 0, 2);
PARQUELL_PIN_MEMBER(PF_Pixel16, red, 2, 2);
PARQUELL_PIN_MEMBER(PF_Pixel16, green, 4, 2);
PARQUELL_PIN_MEMBER(PF_Pixel16, blue, 6, 2);

PARQUELL_PIN_RECORD(PF_PixelFloat, 16, 4);
PARQUELL_PIN_MEMBER(PF_PixelFloat, alpha, 0, 4);
PARQUELL_PIN_MEMBER(PF_PixelFloat, red, 4, 4);
PARQUELL_PIN_MEMBER(PF_PixelFloat, green, 8, 4);
PARQUELL_PIN_MEMBER(PF_PixelFloat, blue, 12, 4);

PARQUELL_PIN_RECORD(PF_LRect, 16, 4);
PARQUELL_PIN_MEMBER(PF_LRect, left, 0, 4);
PARQUELL_PIN_MEMBER(PF_LRect, top, 4, 4);
PARQUELL_PIN_MEMBER(PF_LRect, right, 8, 4);
PARQUELL_PIN_MEMBER(PF_LRect, bottom, 12, 4);
PARQUELL_PIN_RECORD(PF_Rect, 16, 4);

PARQUELL_PIN_RECORD(PF_EffectWorld, 120, 8);
PARQUELL_PIN_MEMBER(PF_EffectWorld, world_flags, 16, 4);
PARQUELL_PIN_MEMBER(PF_EffectWorld, data, 24, 8);
PARQUELL_PIN_MEMBER(PF_EffectWorld, rowbytes, 32, 4);
PARQUELL_PIN_MEMBER(PF_EffectWorld, width, 36, 4);
PARQUELL_PIN_MEMBER(PF_EffectWorld, height, 40, 4);
PARQUELL_PIN_MEMBER(PF_EffectWorld, extent_hint, 44, 16);
PARQUELL_PIN_MEMBER(PF_EffectWorld, extent_hint.left, 44, 4);
PARQUELL_PIN_MEMBER(PF_EffectWorld, extent_hint.top, 48, 4);
PARQUELL_PIN_MEMBER(PF_EffectWorld, extent_hint.right, 52, 4);
PARQUELL_PIN_MEMBER(PF_EffectWorld, extent_hint.bottom, 56, 4);
PARQUELL_PIN_MEMBER(PF_EffectWorld, origin_x, 104, 4);
PARQUELL_PIN_MEMBER(PF_EffectWorld, origin_y, 108, 4);
