// The host's basic suite and the five suites that the effect acquires through it, laid out as
// the host's tables; the reserved bytes are the host's own entries.
#pragma once

#include "ae_effect.h"

#if defined(PARQUELL_HOST_SDK)
#include <AE_EffectCBSuites.h>
#include <AE_EffectSuites.h>
#include <SPBasic.h>
#else

using SPErr = A_long;
// Any other value from the two calls below is a failure.
constexpr SPErr kSPNoError = 0;

struct SPBasicSuite {
    // The table comes back untyped through `suite`, so the struct it is cast to must be the one
    // for exactly this name and version; otherwise calls go through the wrong entries.
    SPErr (*AcquireSuite)(const char* name, A_long version, const void** suite);
    // Takes the name and version rather than the table pointer, so a caller has to keep both until
    // release.
    SPErr (*ReleaseSuite)(const char* name, A_long version);
    A_u_char reserved_16_56[40];
};

// Version 2 of the suite, whose table the host calls PF_ParamUtilsSuite1.
inline constexpr char kPFParamUtilsSuite[] = "PF Param Utils Suite";
// The value to ask for is 2 although the constant's name ends in 1; the assertion below holds it
// there.
constexpr A_long kPFParamUtilsSuiteVersion1 = 2;
struct PF_ParamUtilsSuite1 {
    PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                               const PF_ParamDef* defP);
    A_u_char reserved_8_80[72];
};

inline constexpr char kPFWorldSuite[] = "PF World Suite";
constexpr A_long kPFWorldSuiteVersion2 = 2;
struct PF_WorldSuite2 {
    // Room for two 8-byte entries, which keeps PF_GetPixelFormat at offset 16, where the host's
    // table has it.
    A_u_char reserved_0_16[16];
    PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* worldP, PF_PixelFormat* pixel_formatP);
};

// Per-pixel functions that the iterate suites call; `in` is the source pixel, if any.
using PF_IteratePixel8Func = PF_Err (*)(void* refcon, A_long x, A_long y, PF_Pixel* in,
                                        PF_Pixel* out);
using PF_IteratePixel16Func = PF_Err (*)(void* refcon, A_long x, A_long y, PF_Pixel16* in,
                                         PF_Pixel16* out);
using PF_IteratePixelFloatFunc = PF_Err (*)(void* refcon, A_long x, A_long y, PF_PixelFloat* in,
                                            PF_PixelFloat* out);

// The host looks suites up by these exact strings, so the uneven capitals ("Iterate8" but
// "iterate16") must stay.
inline constexpr char kPFIterate8Suite[] = "PF Iterate8 Suite";
inline constexpr char kPFIterate16Suite[] = "PF iterate16 Suite";
inline constexpr char kPFIterateFloatSuite[] = "PF iterateFloat Suite";
constexpr A_long kPFIterate8SuiteVersion1 = 1;
constexpr A_long kPFIterate16SuiteVersion1 = 1;
constexpr A_long kPFIterateFloatSuiteVersion1 = 1;

// `area` null means the whole destination; the kernel is called for every pixel of it.
struct PF_Iterate8Suite1 {
    // `refcon` reaches `pix_fn` unchanged on each call. The host may run `pix_fn` on several
    // threads at once, so data behind `refcon` should be read-only or guarded. The progress pair
    // is the part of the progress range that this pass covers.
    PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                      PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                      PF_IteratePixel8Func pix_fn, PF_EffectWorld* dst);
    A_u_char reserved_8_40[32];
};
struct PF_iterate16Suite1 {
    // Same arguments as the 8-bit entry; only the kernel's pixel type differs, and it has to match
    // the depth of both worlds, which carry no pixel type of their own in this signature.
    PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                      PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                      PF_IteratePixel16Func pix_fn, PF_EffectWorld* dst);
    A_u_char reserved_8_24[16];
};
struct PF_iterateFloatSuite1 {
    PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                      PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                      PF_IteratePixelFloatFunc pix_fn, PF_EffectWorld* dst);
    // Half the reserved room of the 8-bit table: 8 + 16 = 24 bytes here, 8 + 32 = 40 there.
    A_u_char reserved_8_24[16];
};

#endif  // PARQUELL_HOST_SDK

// From here on the checks also apply to a build against the host's SDK.
PARQUELL_PIN_SCALAR(SPErr, 4, true);

PARQUELL_PIN_RECORD(SPBasicSuite, 56, 8);
PARQUELL_PIN_MEMBER(SPBasicSuite, AcquireSuite, 0, 8);
PARQUELL_PIN_MEMBER(SPBasicSuite, ReleaseSuite, 8, 8);

PARQUELL_PIN_RECORD(PF_ParamUtilsSuite1, 80, 8);
PARQUELL_PIN_MEMBER(PF_ParamUtilsSuite1, PF_UpdateParamUI, 0, 8);
static_assert(kPFParamUtilsSuiteVersion1 == 2, "PF_ParamUtilsSuite1 is the suite's version 2");

PARQUELL_PIN_RECORD(PF_WorldSuite2, 24, 8);
// Checks that the 16 bytes ahead of the entry are still there.
PARQUELL_PIN_MEMBER(PF_WorldSuite2, PF_GetPixelFormat, 16, 8);

PARQUELL_PIN_RECORD(PF_Iterate8Suite1, 40, 8);
PARQUELL_PIN_MEMBER(PF_Iterate8Suite1, iterate, 0, 8);
PARQUELL_PIN_RECORD(PF_iterate16Suite1, 24, 8);
PARQUELL_PIN_MEMBER(PF_iterate16Suite1, iterate, 0, 8);
PARQUELL_PIN_RECORD(PF_iterateFloatSuite1, 24, 8);
PARQUELL_PIN_MEMBER(PF_iterateFloatSuite1, iterate, 0, 8);
