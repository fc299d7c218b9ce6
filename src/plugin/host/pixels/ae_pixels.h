// The host's pixel and image types: the only part of the host interface that the tiling
// engine may see. Written from what the effect uses; layouts are ours, shared by the module
// and by our own host, and code reaches every record by member name only.
#pragma once

#include <cstdint>

using A_char = char;
using A_u_char = unsigned char;
using A_short = std::int16_t;
using A_u_short = std::uint16_t;
using A_long = std::int32_t;
using A_u_long = std::uint32_t;
using PF_Boolean = A_u_char;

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

static_assert(sizeof(PF_Pixel) == 4 && sizeof(PF_Pixel16) == 8 && sizeof(PF_PixelFloat) == 16);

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

// An image. `data` is pixel (0, 0); rows are `rowbytes` apart, which may exceed
// width times the pixel size. `origin_x`/`origin_y` place it in layer coordinates (smart path).
struct PF_EffectWorld {
    A_long world_flags;
    PF_PixelPtr data;
    A_long rowbytes;
    A_long width;
    A_long height;
    PF_LRect extent_hint;
    A_long origin_x;
    A_long origin_y;
};
using PF_LayerDef = PF_EffectWorld;
