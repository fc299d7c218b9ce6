// The per-pixel kernels, one per depth, with the host's iterate callback signature.
// refcon is the render's TileRenderInfo; `in` is never read; all four channels of `out`
// are written. Always returns PF_Err_NONE.
#pragma once

#include "ae_pixels.h"

PF_Err tileKernel8(void* refcon, A_long x, A_long y, PF_Pixel* in, PF_Pixel* out);
PF_Err tileKernel16(void* refcon, A_long x, A_long y, PF_Pixel16* in, PF_Pixel16* out);
PF_Err tileKernelFloat(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out);
