// The host's basic suite and the five suites that the effect acquires through it.
#pragma once

#include "ae_effect.h"

using SPErr = A_long;
constexpr SPErr kSPNoError = 0;

// A suite is a table of function pointers, looked up by name and version together, so a release
// must repeat the pair that was acquired. AcquireSuite returns only a status; the table comes back
// through `suite` as an untyped pointer, which the caller must cast to the struct for that name
// and version.
struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, A_long version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, A_long version);
};

inline constexpr char kPFParamUtilsSuite[] = "PF Param Utils Suite";
constexpr A_long kPFParamUtilsSuiteVersion2 = 2;
struct PF_ParamUtilsSuite2 {
    // The record is const, so a caller edits a copy and passes that. Index 0 is the input layer,
    // and the effect's own parameters start at 1.
    PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                               const PF_ParamDef* defP);
};

inline constexpr char kPFWorldSuite[] = "PF World Suite";
constexpr A_long kPFWorldSuiteVersion2 = 2;
struct PF_WorldSuite2 {
    PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* worldP, PF_PixelFormat* pixel_formatP);
};

// Per-pixel functions that the iterate suites call; `in` is the source pixel, if any.
using PF_IteratePixel8Func = PF_Err (*)(void* refcon, A_long x, A_long y, PF_Pixel* in,
                                        PF_Pixel* out);
using PF_IteratePixel16Func = PF_Err (*)(void* refcon, A_long x, A_long y, PF_Pixel16* in,
                                         PF_Pixel16* out);
using PF_IteratePixelFloatFunc = PF_Err (*)(void* refcon, A_long x, A_long y,
                                            PF_PixelFloat* in, PF_PixelFloat* out);

// These strings are lookup keys: their uneven capitals are part of the names.
inline constexpr char kPFIterate8Suite[] = "PF Iterate8 Suite";
inline constexpr char kPFIterate16Suite[] = "PF iterate16 Suite";
inline constexpr char kPFIterateFloatSuite[] = "PF iterateFloat Suite";
constexpr A_long kPFIterateSuiteVersion1 = 1;

// `area` null means the whole destination; the kernel is called for every pixel of it.
struct PF_Iterate8Suite1 {
    // `refcon` reaches each `pix_fn` call unchanged. A host may spread the calls over several
    // threads, so a kernel should not write to shared state through it.
    PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                      PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                      PF_IteratePixel8Func pix_fn, PF_EffectWorld* dst);
};
// Both worlds still carry an 8-bit `data` pointer, so the compiler cannot check their depth: the
// caller must pick the suite that matches the pixels.
struct PF_iterate16Suite1 {
    PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                      PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                      PF_IteratePixel16Func pix_fn, PF_EffectWorld* dst);
};
struct PF_iterateFloatSuite1 {
    PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                      PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                      PF_IteratePixelFloatFunc pix_fn, PF_EffectWorld* dst);
};
