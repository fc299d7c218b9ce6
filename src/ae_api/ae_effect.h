// The host's effect records, callbacks, commands and flags, as far as the effect uses them.
// Our own declarations, laid out as the host lays out its records: the module and our host
// both compile against this header, and the pins below hold it to the host's offsets and
// sizes. The reserved bytes are the host's own members. Code reaches every member by name;
// our host fills records and tables with designated initialisers, which zero the rest.
// A build against the host's SDK (PARQUELL_HOST_SDK) takes the SDK's declarations instead.
#pragma once

#include "ae_pixels.h"

#if defined(PARQUELL_HOST_SDK)
#include <AE_Effect.h>
#include <AE_EffectCB.h>
#include <AE_EffectPixelFormat.h>
#include <AE_PluginData.h>
#include <SPBasic.h>
#else

// This header needs only pointers to the suite, so a forward declaration is enough.
struct SPBasicSuite;

// Opaque handle with which the host knows the effect instance during a call.
struct PF_ProgressInfo;
using PF_ProgPtr = PF_ProgressInfo*;

using PF_ParamIndex = A_long;
using PF_ParamType = A_long;
using PF_ParamFlags = A_long;
using PF_ParamUIFlags = A_long;
using PF_OutFlags = A_long;
using PF_OutFlags2 = A_long;
using PF_PixelFormat = A_long;
using PF_Field = A_long;
using PF_ChannelMask = A_long;

// Commands.
using PF_Cmd = A_long;
// The numbers are the host's, so they must not be renumbered to close the gaps.
constexpr PF_Cmd PF_Cmd_ABOUT = 0;
constexpr PF_Cmd PF_Cmd_GLOBAL_SETUP = 1;
constexpr PF_Cmd PF_Cmd_GLOBAL_SETDOWN = 3;
constexpr PF_Cmd PF_Cmd_PARAMS_SETUP = 4;
// The host brackets a classic render with this command and PF_Cmd_FRAME_SETDOWN.
constexpr PF_Cmd PF_Cmd_FRAME_SETUP = 10;
constexpr PF_Cmd PF_Cmd_RENDER = 11;
constexpr PF_Cmd PF_Cmd_FRAME_SETDOWN = 12;
// Arrives with a PF_UserChangedParamExtra in the entry point's extra argument, for parameters that
// set PF_ParamFlag_SUPERVISE.
constexpr PF_Cmd PF_Cmd_USER_CHANGED_PARAM = 13;
// Sent to effects that set PF_OutFlag_SEND_UPDATE_PARAMS_UI.
constexpr PF_Cmd PF_Cmd_UPDATE_PARAMS_UI = 14;
// Comes before PF_Cmd_SMART_RENDER; the pair takes the place of PF_Cmd_RENDER for effects that set
// PF_OutFlag2_SUPPORTS_SMART_RENDER.
constexpr PF_Cmd PF_Cmd_SMART_PRE_RENDER = 23;
constexpr PF_Cmd PF_Cmd_SMART_RENDER = 24;

// Parameter types.
constexpr PF_ParamType PF_Param_LAYER = 0;
// The type tells which member of PF_ParamDef::u holds the value: sd for this one, fd for
// PF_Param_FIX_SLIDER, pd for PF_Param_POPUP and ld for PF_Param_LAYER.
constexpr PF_ParamType PF_Param_SLIDER = 1;
constexpr PF_ParamType PF_Param_FIX_SLIDER = 2;
constexpr PF_ParamType PF_Param_CHECKBOX = 4;
constexpr PF_ParamType PF_Param_COLOR = 5;
constexpr PF_ParamType PF_Param_POINT = 6;
constexpr PF_ParamType PF_Param_POPUP = 7;
constexpr PF_ParamType PF_Param_ARBITRARY_DATA = 11;
constexpr PF_ParamType PF_Param_PATH = 12;

// These are single bits to be joined with |: collapse and supervise together give 32 + 64 = 96.
constexpr PF_ParamFlags PF_ParamFlag_COLLAPSE_TWIRLY = 1 << 5;
constexpr PF_ParamFlags PF_ParamFlag_SUPERVISE = 1 << 6;
constexpr PF_ParamFlags PF_ParamFlag_CANNOT_TIME_VARY = 1 << 1;
// Has the same bit as PF_ParamFlag_COLLAPSE_TWIRLY but belongs in ui_flags. Both types are A_long,
// so the compiler will not catch a mix-up.
constexpr PF_ParamUIFlags PF_PUI_DISABLED = 1 << 5;
// Goes into display_flags of PF_FixedSliderDef, hence the short type.
constexpr A_short PF_ValueDisplayFlag_PERCENT = 1;

// The PF_OutFlag values go into out_flags and the PF_OutFlag2 values into out_flags2. Both are
// plain A_long, so a flag put in the wrong field compiles and means something else.
constexpr PF_OutFlags PF_OutFlag_I_EXPAND_BUFFER = 1 << 9;
constexpr PF_OutFlags PF_OutFlag_DEEP_COLOR_AWARE = 1 << 25;
constexpr PF_OutFlags PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1 << 26;
constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_SMART_RENDER = 1 << 10;
constexpr PF_OutFlags2 PF_OutFlag2_FLOAT_COLOR_AWARE = 1 << 12;
constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_THREADED_RENDERING = 1 << 27;

// Pixel formats: four-character codes stored as 32-bit values, first character lowest.
constexpr PF_PixelFormat PF_PixelFormat_ARGB32 = 0x62677261;
// Read from the lowest byte up, 0x61 0x65 0x31 0x36 spells ae16.
constexpr PF_PixelFormat PF_PixelFormat_ARGB64 = 0x36316561;
constexpr PF_PixelFormat PF_PixelFormat_ARGB128 = 0x32336561;
constexpr PF_PixelFormat PF_PixelFormat_INVALID = 0x66646162;

constexpr PF_Field PF_Field_FRAME = 0;

// Stages of `PF_VERSION`.
constexpr A_long PF_Stage_DEVELOP = 0;
constexpr A_long PF_Stage_ALPHA = 1;
constexpr A_long PF_Stage_BETA = 2;
constexpr A_long PF_Stage_RELEASE = 3;

// Leaves out the closing zero, so return_msg has one more, 256 bytes.
constexpr A_long PF_MAX_EFFECT_MSG_LEN = 255;
// 31 characters and the closing zero fill the 32 bytes of PF_ParamDef::name.
constexpr A_long PF_MAX_EFFECT_PARAM_NAME_LEN = 31;

// A fraction num / den. At half resolution it is 1 / 2, so 100 full-size pixels become 100 * 1 / 2
// = 50.
struct PF_RationalScale {
    A_long num;
    A_u_long den;
};

struct PF_Point {
    A_long h;
    A_long v;
};

// Parameter values, one member of `PF_ParamDef::u` per type.
struct PF_SliderDef {
    A_long value;
    // The numbers in a reserved member's name are its first offset and the offset after it: bytes
    // 4 to 68, so valid_min lands at 68.
    A_u_char reserved_4_68[64];
    A_long valid_min;
    A_long valid_max;
    // The slider pair bounds what dragging reaches, while the valid pair bounds what may be typed
    // in.
    A_long slider_min;
    A_long slider_max;
    // Spelled this way because default is a C++ keyword.
    A_long dephault;
};

// Has the layout of PF_SliderDef up to dephault, but with 16.16 fixed-point values: 1.5 is stored
// as 1.5 * 65536 = 98304.
struct PF_FixedSliderDef {
    PF_Fixed value;
    A_u_char reserved_4_68[64];
    PF_Fixed valid_min;
    PF_Fixed valid_max;
    PF_Fixed slider_min;
    PF_Fixed slider_max;
    PF_Fixed dephault;
    // The number of decimals that the host shows.
    A_short precision;
    A_short display_flags;
};

// Choices count from 1, in value and dephault alike. For the entries Red|Green|Blue, num_choices
// is 3 and value 2 means Green.
struct PF_PopupDef {
    A_long value;
    A_short num_choices;
    A_short dephault;
    // A union of one member, kept so that the path u.namesptr reads as it does in the host's SDK.
    union {
        const A_char* namesptr;  // the entries, separated by '|'
    } u;
};

// One parameter: a common head of 56 bytes, then the union whose live member param_type selects.
// Reading another member gives bytes that mean something else.
struct PF_ParamDef {
    // Both names share the same four bytes, so writing one overwrites the other.
    union {
        A_long id;
        A_long change_flags;
    } uu;
    PF_ParamUIFlags ui_flags;
    A_short ui_width;
    A_short ui_height;
    PF_ParamType param_type;
    A_char name[32];
    PF_ParamFlags flags;
    // Fills the gap between flags, which ends at 52, and the union, which holds pointers and so
    // must start at a multiple of 8.
    A_u_char reserved_52_56[4];
    union {
        PF_LayerDef ld;
        PF_SliderDef sd;
        PF_FixedSliderDef fd;
        PF_PopupDef pd;
    } u;
};
using PF_ParamDefPtr = PF_ParamDef*;
using PF_ParamList = PF_ParamDef**;

// The extra record of PF_Cmd_USER_CHANGED_PARAM: which parameter the user changed.
struct PF_UserChangedParamExtra {
    // The same index that the parameter has in the params array of the entry point.
    PF_ParamIndex param_index;
};

// The three callbacks take 24 bytes and the reserved rest brings the table to 176, which places
// utils right behind it in PF_InData.
struct PF_InteractCallbacks {
    // The time in seconds is what_time / time_scale: 50 at a scale of 25 is 2 seconds. A parameter
    // checked out here has to be given back through checkin_param.
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                             A_long time_step, A_u_long time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    // Meant for PF_Cmd_PARAMS_SETUP, where the effect declares its parameters one after another.
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
    A_u_char reserved_24_176[152];
};

struct PF_ANSICallbacks {
    // Room for 15 pointers of 8 bytes, which puts sprintf at 120.
    A_u_char reserved_0_120[120];
    A_long (*sprintf)(A_char* buffer, const A_char* format, ...);
    A_char* (*strcpy)(A_char* dest, const A_char* src);
    A_u_char reserved_136_160[24];
};

struct PF_UtilCallbacks {
    A_u_char reserved_0_64[64];
    PF_Err (*copy)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* src_r,
                   PF_Rect* dst_r);
    // Whole image when `dst_rect` is null; transparent black when `color` is null.
    PF_Err (*fill)(PF_ProgPtr effect_ref, const PF_Pixel* color, const PF_Rect* dst_rect,
                   PF_EffectWorld* world);
    A_u_char reserved_80_208[128];
    // Held by value and not by pointer, so its sprintf sits at 208 + 120 = 328 of this table.
    PF_ANSICallbacks ansi;
    A_u_char reserved_368_552[184];
};

// What the host passes in with a command. A change in the size of inter would shift every member
// after it, which the pins at the end of the header would catch.
struct PF_InData {
    PF_InteractCallbacks inter;
    PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    A_u_char reserved_192_224[32];
    // Counted in units of 1 / time_scale seconds: 90 at a scale of 30 is 3 seconds.
    A_long current_time;
    A_long time_step;
    A_u_char reserved_232_240[8];
    A_u_long time_scale;
    A_u_char reserved_244_252[8];
    A_long width;
    A_long height;
    A_u_char reserved_260_276[16];
    A_long output_origin_x;
    A_long output_origin_y;
    PF_RationalScale downsample_x;
    PF_RationalScale downsample_y;
    A_u_char reserved_300_384[84];
    // The entry to the host's other suites, and what an AcquiredSuite is built on.
    SPBasicSuite* pica_basicP;
    A_u_char reserved_392_408[16];
};

// Aligned as the host's, whose reserved members include pointers.
struct alignas(8) PF_OutData {
    // The value is packed by PF_VERSION.
    A_u_long my_version;
    A_u_char reserved_4_48[44];
    A_long num_params;
    A_u_char reserved_52_80[28];
    A_long width;
    A_long height;
    PF_Point origin;
    PF_OutFlags out_flags;
    // The message ends at 100 + 256 = 356, and 44 reserved bytes lead on to out_flags2 at 400.
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
    A_u_char reserved_356_400[44];
    PF_OutFlags2 out_flags2;
    A_u_char reserved_404_408[4];
};

// `PF_VERSION`: build bits 0-8, stage 9-10, bug-fix 11-14, minor 15-18, major's low three
// bits 19-21 and its higher bits 26-29.
constexpr A_u_long PF_VERSION(A_u_long major, A_u_long minor, A_u_long bug, A_u_long stage,
                              A_u_long build) {
    // Version 1.2.3, release stage, build 4 gives 524288 + 65536 + 6144 + 1536 + 4 = 597508. Major
    // is split in two: 9 sets bit 26 from its high part and bit 19 from its low part. The masks
    // cut off what does not fit, so minor 16 would become 0 and major may reach 127.
    return ((major >> 3) & 0xFu) << 26 | (major & 0x7u) << 19 | (minor & 0xFu) << 15 |
           (bug & 0xFu) << 11 | (stage & 0x3u) << 9 | (build & 0x1FFu);
}

// Registration.
struct PF_PluginData;
using PF_PluginDataPtr = PF_PluginData*;
using PF_PluginDataCB2 = PF_Err (*)(PF_PluginDataPtr inPtr, const A_u_char* inNameP,
                                    const A_u_char* inMatchNameP, const A_u_char* inCategoryP,
                                    const A_u_char* inEntryPointNameP, A_long inKind,
                                    A_long inApiVersionMajor, A_long inApiVersionMinor,
                                    A_long inReservedInfo, const A_u_char* inSupportURLP);

// The two exports of a module: every command, and registration.
using PF_FilterProc = PF_Err (*)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                 PF_ParamDef* params[], PF_LayerDef* output, void* extra);
using PluginDataEntryFunction2Ptr = PF_Err (*)(PF_PluginDataPtr inPtr,
                                               PF_PluginDataCB2 inPluginDataCallBackPtr,
                                               SPBasicSuite* inSPBasicSuitePtr,
                                               const char* inHostName, const char* inHostVersion);

#endif  // PARQUELL_HOST_SDK

// The pins stand after the #endif, so they check whichever declarations were taken, these or the
// SDK's.
PARQUELL_PIN_SCALAR(PF_Cmd, 4, true);
PARQUELL_PIN_SCALAR(PF_ParamType, 4, true);
PARQUELL_PIN_SCALAR(PF_ParamFlags, 4, true);
PARQUELL_PIN_SCALAR(PF_ParamUIFlags, 4, true);
PARQUELL_PIN_SCALAR(PF_OutFlags, 4, true);
PARQUELL_PIN_SCALAR(PF_OutFlags2, 4, true);
PARQUELL_PIN_SCALAR(PF_PixelFormat, 4, true);
PARQUELL_PIN_SCALAR(PF_Field, 4, true);
PARQUELL_PIN_SCALAR(PF_ChannelMask, 4, true);
PARQUELL_PIN_SCALAR(PF_ParamIndex, 4, true);
// Pointers of 8 bytes are taken for granted by the offsets below, so a 32-bit build stops here.
static_assert(sizeof(PF_ProgPtr) == 8, "PF_ProgPtr is not the host's");

PARQUELL_PIN_RECORD(PF_Point, 8, 4);
PARQUELL_PIN_MEMBER(PF_Point, h, 0, 4);
PARQUELL_PIN_MEMBER(PF_Point, v, 4, 4);

PARQUELL_PIN_RECORD(PF_RationalScale, 8, 4);
PARQUELL_PIN_MEMBER(PF_RationalScale, num, 0, 4);
PARQUELL_PIN_MEMBER(PF_RationalScale, den, 4, 4);

// The size is the 56 bytes of the head and the 120 of the largest union member, PF_LayerDef.
PARQUELL_PIN_RECORD(PF_ParamDef, 176, 8);
PARQUELL_PIN_MEMBER(PF_ParamDef, uu, 0, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, uu.id, 0, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, uu.change_flags, 0, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, ui_flags, 4, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, ui_width, 8, 2);
PARQUELL_PIN_MEMBER(PF_ParamDef, ui_height, 10, 2);
PARQUELL_PIN_MEMBER(PF_ParamDef, param_type, 12, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, name, 16, 32);
PARQUELL_PIN_MEMBER(PF_ParamDef, flags, 48, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u, 56, 120);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.ld, 56, 120);
// Offsets below u count from the start of PF_ParamDef, so this member is at 72 - 56 = 16 within
// the layer record.
PARQUELL_PIN_MEMBER(PF_ParamDef, u.ld.world_flags, 72, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.ld.data, 80, 8);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.ld.rowbytes, 88, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.ld.width, 92, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.ld.height, 96, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.ld.extent_hint, 100, 16);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.ld.origin_x, 160, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.ld.origin_y, 164, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.sd, 56, 88);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.sd.value, 56, 4);
// 56 for the union plus 68 within PF_SliderDef.
PARQUELL_PIN_MEMBER(PF_ParamDef, u.sd.valid_min, 124, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.sd.valid_max, 128, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.sd.slider_min, 132, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.sd.slider_max, 136, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.sd.dephault, 140, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.fd, 56, 92);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.fd.value, 56, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.fd.valid_min, 124, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.fd.valid_max, 128, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.fd.slider_min, 132, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.fd.slider_max, 136, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.fd.dephault, 140, 4);
// Follows dephault at 56 + 88 = 144, and with display_flags completes the 92 bytes of
// PF_FixedSliderDef.
PARQUELL_PIN_MEMBER(PF_ParamDef, u.fd.precision, 144, 2);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.fd.display_flags, 146, 2);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.pd, 56, 16);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.pd.value, 56, 4);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.pd.num_choices, 60, 2);
PARQUELL_PIN_MEMBER(PF_ParamDef, u.pd.dephault, 62, 2);
// The value and the two shorts take 8 bytes, so the pointer is aligned with no padding.
PARQUELL_PIN_MEMBER(PF_ParamDef, u.pd.u.namesptr, 64, 8);

PARQUELL_PIN_RECORD(PF_SliderDef, 88, 4);
PARQUELL_PIN_MEMBER(PF_SliderDef, value, 0, 4);
PARQUELL_PIN_MEMBER(PF_SliderDef, valid_min, 68, 4);
PARQUELL_PIN_MEMBER(PF_SliderDef, dephault, 84, 4);

PARQUELL_PIN_RECORD(PF_FixedSliderDef, 92, 4);
PARQUELL_PIN_MEMBER(PF_FixedSliderDef, value, 0, 4);
PARQUELL_PIN_MEMBER(PF_FixedSliderDef, valid_min, 68, 4);
PARQUELL_PIN_MEMBER(PF_FixedSliderDef, dephault, 84, 4);
PARQUELL_PIN_MEMBER(PF_FixedSliderDef, precision, 88, 2);
PARQUELL_PIN_MEMBER(PF_FixedSliderDef, display_flags, 90, 2);

PARQUELL_PIN_RECORD(PF_PopupDef, 16, 8);
PARQUELL_PIN_MEMBER(PF_PopupDef, value, 0, 4);
PARQUELL_PIN_MEMBER(PF_PopupDef, num_choices, 4, 2);
PARQUELL_PIN_MEMBER(PF_PopupDef, dephault, 6, 2);

PARQUELL_PIN_RECORD(PF_InteractCallbacks, 176, 8);
PARQUELL_PIN_MEMBER(PF_InteractCallbacks, checkout_param, 0, 8);
PARQUELL_PIN_MEMBER(PF_InteractCallbacks, checkin_param, 8, 8);
PARQUELL_PIN_MEMBER(PF_InteractCallbacks, add_param, 16, 8);

PARQUELL_PIN_RECORD(PF_ANSICallbacks, 160, 8);
PARQUELL_PIN_MEMBER(PF_ANSICallbacks, sprintf, 120, 8);
PARQUELL_PIN_MEMBER(PF_ANSICallbacks, strcpy, 128, 8);

PARQUELL_PIN_RECORD(PF_UtilCallbacks, 552, 8);
// 80 + 128 = 208, and 208 + 160 = 368 is where the last reserved block begins.
PARQUELL_PIN_MEMBER(PF_UtilCallbacks, ansi, 208, 160);
PARQUELL_PIN_MEMBER(PF_UtilCallbacks, ansi.sprintf, 328, 8);
PARQUELL_PIN_MEMBER(PF_UtilCallbacks, ansi.strcpy, 336, 8);
PARQUELL_PIN_MEMBER(PF_UtilCallbacks, fill, 72, 8);
PARQUELL_PIN_MEMBER(PF_UtilCallbacks, copy, 64, 8);

PARQUELL_PIN_RECORD(PF_InData, 408, 8);
PARQUELL_PIN_MEMBER(PF_InData, inter, 0, 176);
PARQUELL_PIN_MEMBER(PF_InData, inter.checkout_param, 0, 8);
PARQUELL_PIN_MEMBER(PF_InData, inter.checkin_param, 8, 8);
PARQUELL_PIN_MEMBER(PF_InData, inter.add_param, 16, 8);
// Equals the size of PF_InteractCallbacks, which lies ahead of it by value.
PARQUELL_PIN_MEMBER(PF_InData, utils, 176, 8);
PARQUELL_PIN_MEMBER(PF_InData, effect_ref, 184, 8);
PARQUELL_PIN_MEMBER(PF_InData, current_time, 224, 4);
PARQUELL_PIN_MEMBER(PF_InData, time_step, 228, 4);
PARQUELL_PIN_MEMBER(PF_InData, time_scale, 240, 4);
PARQUELL_PIN_MEMBER(PF_InData, width, 252, 4);
PARQUELL_PIN_MEMBER(PF_InData, height, 256, 4);
PARQUELL_PIN_MEMBER(PF_InData, output_origin_x, 276, 4);
PARQUELL_PIN_MEMBER(PF_InData, output_origin_y, 280, 4);
// The two scales lie back to back: 284 + 8 = 292 is where downsample_y begins.
PARQUELL_PIN_MEMBER(PF_InData, downsample_x, 284, 8);
PARQUELL_PIN_MEMBER(PF_InData, downsample_x.num, 284, 4);
PARQUELL_PIN_MEMBER(PF_InData, downsample_x.den, 288, 4);
PARQUELL_PIN_MEMBER(PF_InData, downsample_y, 292, 8);
PARQUELL_PIN_MEMBER(PF_InData, downsample_y.num, 292, 4);
PARQUELL_PIN_MEMBER(PF_InData, downsample_y.den, 296, 4);
PARQUELL_PIN_MEMBER(PF_InData, pica_basicP, 384, 8);

// The declared members alone would align to 4; alignas makes it 8, and the size stays 408 because
// that is 51 * 8.
PARQUELL_PIN_RECORD(PF_OutData, 408, 8);
PARQUELL_PIN_MEMBER(PF_OutData, my_version, 0, 4);
PARQUELL_PIN_MEMBER(PF_OutData, num_params, 48, 4);
PARQUELL_PIN_MEMBER(PF_OutData, width, 80, 4);
PARQUELL_PIN_MEMBER(PF_OutData, height, 84, 4);
PARQUELL_PIN_MEMBER(PF_OutData, origin, 88, 8);
PARQUELL_PIN_MEMBER(PF_OutData, origin.h, 88, 4);
PARQUELL_PIN_MEMBER(PF_OutData, origin.v, 92, 4);
PARQUELL_PIN_MEMBER(PF_OutData, out_flags, 96, 4);
// Lies far from out_flags at 96, with the message between them.
PARQUELL_PIN_MEMBER(PF_OutData, out_flags2, 400, 4);
PARQUELL_PIN_MEMBER(PF_OutData, return_msg, 100, 256);

PARQUELL_PIN_RECORD(PF_UserChangedParamExtra, 4, 4);
PARQUELL_PIN_MEMBER(PF_UserChangedParamExtra, param_index, 0, 4);
