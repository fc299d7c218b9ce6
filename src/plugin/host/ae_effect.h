// The host's effect records, callbacks, commands and flags, as far as the effect uses them.
// Our own declarations: the module and our host both compile against this one header, so the
// layouts agree by construction. Code reaches every member by name only.
#pragma once

#include "ae_pixels.h"

// The records here only carry a pointer to the basic suite, so a declaration is enough; code that
// calls it needs the full definition.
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
// The numbers are the contract with the host and have gaps, so a command must never be renumbered
// to close one.
constexpr PF_Cmd PF_Cmd_ABOUT = 0;
constexpr PF_Cmd PF_Cmd_GLOBAL_SETUP = 1;
// The effect has no case for this command or for PF_Cmd_FRAME_SETDOWN; runCommand answers both
// with PF_Err_NONE.
constexpr PF_Cmd PF_Cmd_GLOBAL_SETDOWN = 2;
constexpr PF_Cmd PF_Cmd_PARAMS_SETUP = 4;
constexpr PF_Cmd PF_Cmd_FRAME_SETUP = 10;
constexpr PF_Cmd PF_Cmd_RENDER = 11;
constexpr PF_Cmd PF_Cmd_FRAME_SETDOWN = 12;
constexpr PF_Cmd PF_Cmd_USER_CHANGED_PARAM = 13;
constexpr PF_Cmd PF_Cmd_UPDATE_PARAMS_UI = 14;
constexpr PF_Cmd PF_Cmd_SMART_PRE_RENDER = 23;
constexpr PF_Cmd PF_Cmd_SMART_RENDER = 24;

// Parameter types.
constexpr PF_ParamType PF_Param_LAYER = 0;
// The type decides which member of PF_ParamDef::u is valid: sd for this one, fd for
// PF_Param_FIX_SLIDER, pd for PF_Param_POPUP and ld for PF_Param_LAYER.
constexpr PF_ParamType PF_Param_SLIDER = 1;
constexpr PF_ParamType PF_Param_FIX_SLIDER = 2;
constexpr PF_ParamType PF_Param_CHECKBOX = 4;
constexpr PF_ParamType PF_Param_COLOR = 5;
constexpr PF_ParamType PF_Param_POINT = 6;
constexpr PF_ParamType PF_Param_POPUP = 7;
constexpr PF_ParamType PF_Param_ARBITRARY_DATA = 11;
constexpr PF_ParamType PF_Param_PATH = 12;

// The same bit as PF_PUI_DISABLED; only the field tells them apart. This one belongs in flags, the
// other in ui_flags, and swapping the fields would compile without a warning because both are
// A_long.
constexpr PF_ParamFlags PF_ParamFlag_COLLAPSE_TWIRLY = 1 << 5;
// Makes the host send PF_Cmd_USER_CHANGED_PARAM when the user changes the parameter.
constexpr PF_ParamFlags PF_ParamFlag_SUPERVISE = 1 << 6;
constexpr PF_ParamFlags PF_ParamFlag_CANNOT_TIME_VARY = 1 << 1;
constexpr PF_ParamUIFlags PF_PUI_DISABLED = 1 << 5;
// Goes into display_flags of a fixed slider, not into the parameter's flags.
constexpr A_short PF_ValueDisplayFlag_PERCENT = 1;

// Lets frame setup ask for an output larger than the input layer. The masks built from these bits
// are asserted as whole values in effect_identity.h, so adding or dropping a flag means updating
// the assertion there as well.
constexpr PF_OutFlags PF_OutFlag_I_EXPAND_BUFFER = 1 << 9;
constexpr PF_OutFlags PF_OutFlag_DEEP_COLOR_AWARE = 1 << 25;
// Without this bit the host does not send PF_Cmd_UPDATE_PARAMS_UI.
constexpr PF_OutFlags PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1 << 26;
constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_SMART_RENDER = 1 << 10;
constexpr PF_OutFlags2 PF_OutFlag2_FLOAT_COLOR_AWARE = 1 << 12;
// Allows the host to render several frames at once on different threads, so the render handlers
// must not keep unguarded shared state.
constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_THREADED_RENDERING = 1 << 27;

// Pixel formats: four-character codes stored as 32-bit values, first character lowest.
constexpr PF_PixelFormat PF_PixelFormat_ARGB32 = 0x62677261;
// The number in the name is bits per whole pixel: 64 is four channels of 16 bits, 128 four
// channels of 32-bit float.
constexpr PF_PixelFormat PF_PixelFormat_ARGB64 = 0x36316561;
constexpr PF_PixelFormat PF_PixelFormat_ARGB128 = 0x32336561;
constexpr PF_PixelFormat PF_PixelFormat_INVALID = 0x66646162;

constexpr PF_Field PF_Field_FRAME = 0;

// Stages of `PF_VERSION`.
constexpr A_long PF_Stage_DEVELOP = 0;
constexpr A_long PF_Stage_ALPHA = 1;
constexpr A_long PF_Stage_BETA = 2;
// The largest value that the two stage bits of PF_VERSION can hold.
constexpr A_long PF_Stage_RELEASE = 3;

// Both lengths leave out the terminator, hence return_msg with 256 characters and name with 32.
constexpr A_long PF_MAX_EFFECT_MSG_LEN = 255;
constexpr A_long PF_MAX_EFFECT_PARAM_NAME_LEN = 31;

// A fraction num / den; as a downsample factor, 1 / 2 means half resolution.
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
    A_char value_str[32];
    A_char value_desc[32];
    A_long valid_min;
    A_long valid_max;
    A_long slider_min;
    A_long slider_max;
    A_long dephault;
};

// Values and limits are PF_Fixed, 16.16 fixed point in which 65536 stands for 1.0; precision is
// the number of decimals shown.
struct PF_FixedSliderDef {
    PF_Fixed value;
    A_char value_str[32];
    A_char value_desc[32];
    PF_Fixed valid_min;
    PF_Fixed valid_max;
    PF_Fixed slider_min;
    PF_Fixed slider_max;
    PF_Fixed dephault;
    A_short precision;
    A_short display_flags;
};

// The value counts from 1, so the first choice is 1 and not 0. namesptr holds all the choices in
// one string, separated by vertical bars.
struct PF_PopupDef {
    A_long value;
    A_short num_choices;
    A_short dephault;
    const A_char* namesptr;
};

struct PF_ParamDef {
    // The two members share storage, so writing change_flags overwrites id.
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
    // Read only the member that matches param_type; the others would reinterpret its bytes.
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
    PF_ParamIndex param_index;
};

struct PF_InteractCallbacks {
    // A parameter that was checked out must be given back through checkin_param, on error paths
    // too.
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                             A_long time_step, A_u_long time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
};

struct PF_ANSICallbacks {
    // Takes no buffer size, so the caller must provide room for the longest result; aboutBox
    // formats into a scratch buffer sized for that and cuts the text afterwards.
    A_long (*sprintf)(A_char* buffer, const A_char* format, ...);
    A_char* (*strcpy)(A_char* dest, const A_char* src);
};

struct PF_UtilCallbacks {
    PF_ANSICallbacks ansi;
    // Whole image when `dst_rect` is null; transparent black when `color` is null.
    PF_Err (*fill)(PF_ProgPtr effect_ref, const PF_Pixel* color, const PF_Rect* dst_rect,
                   PF_EffectWorld* world);
    PF_Err (*copy)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst,
                   PF_Rect* src_r, PF_Rect* dst_r);
};

struct PF_InData {
    PF_InteractCallbacks inter;
    PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    // Times are counted in units of 1 / time_scale seconds: current_time 50 at time_scale 25 is 2
    // seconds.
    A_long current_time;
    A_long time_step;
    A_u_long time_scale;
    A_long width;
    A_long height;
    A_long output_origin_x;
    A_long output_origin_y;
    // The scale of the pixels in hand against full resolution; distances meant for full size must
    // be multiplied by it.
    PF_RationalScale downsample_x;
    PF_RationalScale downsample_y;
    SPBasicSuite* pica_basicP;
};

struct PF_OutData {
    A_u_long my_version;
    A_long num_params;
    // Output size and origin are the answer to frame setup; origin is where the input's top-left
    // corner lies within the enlarged output.
    A_long width;
    A_long height;
    PF_Point origin;
    PF_OutFlags out_flags;
    PF_OutFlags2 out_flags2;
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
};

// `PF_VERSION`: build bits 0-8, stage 9-10, bug-fix 11-14, minor 15-18, major's low three
// bits 19-21 and its higher bits 26-29.
constexpr A_u_long PF_VERSION(A_u_long major, A_u_long minor, A_u_long bug, A_u_long stage,
                              A_u_long build) {
    // Each part is masked to its width, so a value too large is cut silently instead of spilling
    // into its neighbour; effect_identity.h asserts the ranges for that reason. Major 9 splits
    // into 1 at bit 26 and 1 at bit 19, giving 0x04080000.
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

// The two exports of a module.
using PF_MainEntryFunc = PF_Err (*)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                    PF_ParamDef* params[], PF_LayerDef* output, void* extra);
using PF_PluginDataEntryFunc2 = PF_Err (*)(PF_PluginDataPtr inPtr,
                                           PF_PluginDataCB2 inPluginDataCallBackPtr,
                                           SPBasicSuite* inSPBasicSuitePtr,
                                           const char* inHostName, const char* inHostVersion);
