// The render on an OpenCL device: the engine's tiling and blend (tile_coordinate.h,
// band_sample.h, tile_pixel.h, pixel_blend.h) in OpenCL C, one work item per output pixel of
// the window, the same arithmetic in the same order so that every pixel is the CPU's bit for
// bit. The bundle embeds the source and builds it on the host's device at its first render
// there. Without PARQUELL_FP64 (a device without double precision) the program serves every
// render that does not blend.
#pragma once

// Computes one output pixel per work item, starting at renderWindow. A tiled pixel is shifted by
// the offsets, split into tile and remainder (position -1 in tiles of 10 is tile -1, remainder 9)
// and mapped to a source pixel. Near a seam, blendedTilePixel mixes in samples from mirrored
// positions: 3 pixels into a tile, the offset is -7, which lands at -4, as far beyond the edge.
// The build must define PIXEL_BYTES: 4 selects uchar channels, 8 ushort, anything else uint.
// Argument order, kind numbers and mode numbers must match the host code, and the order of sums
// must not change.
inline constexpr char kOpenClKernelSource[] = R"CLC(
// The blend's products and sums are rounded one by one, as on the CPU.
#pragma OPENCL FP_CONTRACT OFF
#ifdef PARQUELL_FP64
#pragma OPENCL EXTENSION cl_khr_fp64 : enable
#endif

// The render's kinds, as the host code numbers them (opencl_render.cpp); 2 is transparent
// black alone.
#define KIND_TILED 0
#define KIND_UNTILED 1

// The tiling modes, as the "Tiling" popup numbers them.
#define TILING_CHECKER_FLIP_H 2
#define TILING_CHECKER_FLIP_V 3
#define TILING_UNFOLD 4
#define TILING_CHECKER_180 5
#define TILING_CHECKER_FLIP_45 6
#define TILING_CHECKER_90_CCW 7
#define TILING_CHECKER_90_CW 8
#define TILING_ROSETTE 9
#define TILING_RANDOM 10
#define TILING_TURN_CW 13
#define TILING_TURN_CCW 14
#define TILING_TWIST 15
#define TILING_SLIDE 16
#define TILING_BRICK 17

// Orientations of a tile, in the order the Random hash numbers them.
#define CELL_IDENTITY 0
#define CELL_MIRROR_X 1
#define CELL_MIRROR_Y 2
#define CELL_ROTATE_180 3
#define CELL_ROTATE_CW 4
#define CELL_ROTATE_CCW 5
#define CELL_TRANSPOSE 6

// Sums that only matter modulo 2^32, without signed overflow.
int wrappingAdd(int a, int b) { return as_int(as_uint(a) + as_uint(b)); }

bool isOdd(int index) { return (as_uint(index) & 1u) != 0; }
bool isCheckerCell(int i, int j) { return ((as_uint(i) ^ as_uint(j)) & 1u) != 0; }

// Floor division with a non-negative remainder.
int2 splitAxis(int position, int size) {
    const int quotient = position / size;
    const int remainder = position - quotient * size;
    return remainder < 0 ? (int2)(quotient - 1, remainder + size) : (int2)(quotient, remainder);
}

int2 transformCell(int transform, int u, int v, int w, int h) {
    switch (transform) {
        case CELL_MIRROR_X: return (int2)(w - 1 - u, v);
        case CELL_MIRROR_Y: return (int2)(u, h - 1 - v);
        case CELL_ROTATE_180: return (int2)(w - 1 - u, h - 1 - v);
        case CELL_ROTATE_CW: return (int2)(v, h - 1 - u);
        case CELL_ROTATE_CCW: return (int2)(w - 1 - v, u);
        case CELL_TRANSPOSE: return (int2)(v, u);
        default: return (int2)(u, v);
    }
}

int randomTransform(int i, int j) {
    const uint a = 0x3AB5EFA9u - as_uint(j) * 0x3D5D6597u;
    const uint b = as_uint(i) * 0x3DFFC03Bu - 0x37ED402Eu;
    const uint h = as_uint(i) * 0x178EDF33u + 0x9928A12Au + a * b;
    return (int)((h >> 16) % 6u);
}

int turnsClockwise(uint k) {
    const int turns[4] = {CELL_IDENTITY, CELL_ROTATE_CW, CELL_ROTATE_180, CELL_ROTATE_CCW};
    return turns[k & 3u];
}

int twistTurns(uint k) {
    const int turns[4] = {CELL_IDENTITY, CELL_ROTATE_CCW, CELL_ROTATE_CW, CELL_ROTATE_180};
    return turns[k & 3u];
}

int clampToTile(int index, int inTile, int size) {
    if (index > 0) return size - 1;
    if (index < 0) return 0;
    return inTile;
}

// The source pixel that the tiling shows at plane position (x, y); *inTile is the position
// within its tile, its column shifted in the odd rows of Brick.
int2 mapTileCoordinate(int mode, int x, int y, int w, int h, int2* inTile) {
    const int2 column = splitAxis(x, w);
    const int2 row = splitAxis(y, h);
    const int i = column.x, j = row.x, u = column.y, v = row.y;
    *inTile = (int2)(u, v);
    const int checker = isCheckerCell(i, j);
    switch (mode) {
        case TILING_CHECKER_FLIP_H:
            return transformCell(checker ? CELL_MIRROR_X : CELL_IDENTITY, u, v, w, h);
        case TILING_CHECKER_FLIP_V:
            return transformCell(checker ? CELL_MIRROR_Y : CELL_IDENTITY, u, v, w, h);
        case TILING_UNFOLD: return (int2)(isOdd(i) ? w - 1 - u : u, isOdd(j) ? h - 1 - v : v);
        case TILING_CHECKER_180:
            return transformCell(checker ? CELL_ROTATE_180 : CELL_IDENTITY, u, v, w, h);
        case TILING_CHECKER_FLIP_45:
            return transformCell(checker ? CELL_TRANSPOSE : CELL_IDENTITY, u, v, w, h);
        case TILING_CHECKER_90_CCW:
            return transformCell(checker ? CELL_ROTATE_CCW : CELL_IDENTITY, u, v, w, h);
        case TILING_CHECKER_90_CW:
            return transformCell(checker ? CELL_ROTATE_CW : CELL_IDENTITY, u, v, w, h);
        case TILING_ROSETTE: {
            const int a = isOdd(i) ? w - 1 - u : u;
            const int b = isOdd(j) ? h - 1 - v : v;
            return checker ? (int2)(b, a) : (int2)(a, b);
        }
        case TILING_RANDOM: return transformCell(randomTransform(i, j), u, v, w, h);
        case TILING_TURN_CW:
            return transformCell(turnsClockwise(as_uint(i) + as_uint(j)), u, v, w, h);
        case TILING_TURN_CCW:
            return transformCell(turnsClockwise(0u - (as_uint(i) + as_uint(j))), u, v, w, h);
        case TILING_TWIST:
            return transformCell(twistTurns(as_uint(i) - 2u * as_uint(j)), u, v, w, h);
        case TILING_SLIDE: return (int2)(clampToTile(i, u, w), clampToTile(j, v, h));
        case TILING_BRICK: {
            if (!isOdd(j)) break;
            const int shift = (w - 1) / 2;
            const int shifted = u >= w - shift ? u - (w - shift) : u + shift;
            inTile->x = shifted;
            return (int2)(shifted, v);
        }
        default: break;
    }
    return (int2)(u, v);
}

// An image in a buffer seen from its top row: row y starts `top` bytes in, `rowBytes` apart
// (negative for rows stored bottom-up).
typedef struct {
    long top;
    long rowBytes;
} Rows;

long pixelOffset(Rows rows, long x, long y, long pixelBytes) {
    return rows.top + y * rows.rowBytes + x * pixelBytes;
}

// One pixel as the bits of its four channels, whatever the depth, so that copies keep every
// bit (a float's sign of zero, its subnormals, its NaNs).
#if PIXEL_BYTES == 4
typedef uchar4 Bits;
#define CHANNEL uchar
#elif PIXEL_BYTES == 8
typedef ushort4 Bits;
#define CHANNEL ushort
#else
typedef uint4 Bits;
#define CHANNEL uint
#endif

Bits loadPixel(__global const uchar* image, long offset) {
    return vload4(0, (__global const CHANNEL*)(image + offset));
}

void storePixel(__global uchar* image, long offset, Bits pixel) {
    vstore4(pixel, 0, (__global CHANNEL*)(image + offset));
}

typedef struct {
    int mode;
    int tileWidth;
    int tileHeight;
    int2 columnBands;  // near band below .x, far band from .y on
    int2 rowBands;
    int offsetX;
    int offsetY;
    Rows source;
} Tiling;

Bits sampleTile(const Tiling* t, __global const uchar* source, int x, int y, int2* inTile) {
    const int2 at = mapTileCoordinate(t->mode, x, y, t->tileWidth, t->tileHeight, inTile);
    return loadPixel(source, pixelOffset(t->source, at.x, at.y, PIXEL_BYTES));
}

#ifdef PARQUELL_FP64

typedef struct {
    bool inBand;
    int offset;
    double weight;
} BandSample;

BandSample bandSample(int inTile, int size, int2 limits, double invWidth) {
    BandSample band = {false, 0, 0.0};
    if (inTile < limits.x) {
        band.inBand = true;
        band.offset = as_int(0u - 2u * as_uint(inTile) - 1u);
        band.weight = 1.0 - (double)inTile * invWidth;
    } else if (inTile >= limits.y) {
        const int distance = size - inTile;
        band.inBand = true;
        band.offset = as_int(2u * as_uint(distance));
        band.weight = 1.0 - (double)distance * invWidth;
    }
    return band;
}

double smoothBlendWeight(double w) {
    if (w <= 0.0) return 0.0;
    if (w >= 1.0) return 1.0;
    return (3.0 - (w + w)) * (w * w);
}

// A float widened from its bits and narrowed back to bits in integer steps where the result
// is subnormal, so that a device that flushes single-precision subnormals to zero still gives
// the CPU's values.
double widenFloat(uint bits) {
    const uint magnitude = bits & 0x7FFFFFFFu;
    if (magnitude == 0 || magnitude >= 0x00800000u) return (double)as_float(bits);
    const double value = (double)magnitude * 0x1p-149;  // exact
    return (bits >> 31) != 0 ? -value : value;
}

uint narrowFloat(double value) {
    if (!(fabs(value) < 0x1p-126)) return as_uint((float)value);
    // A multiple of 2^-149, rounded to the nearest (ties to even) as the conversion rounds.
    const uint units = (uint)rint(fabs(value) * 0x1p149);
    return units | (signbit(value) ? 0x80000000u : 0u);
}

uint clampAlpha(double value) {
    if (value <= 0.0) return as_uint(0.0f);
    if (value >= 1.0) return as_uint(1.0f);
    return narrowFloat(value);
}

#if PIXEL_BYTES == 16
#define IS_FLOAT 1
double4 widen(Bits p) {
    return (double4)(widenFloat(p.x), widenFloat(p.y), widenFloat(p.z), widenFloat(p.w));
}
// Red, green and blue rounded to the nearest float, alpha clamped to 0..1.
Bits store(double4 m) {
    return (uint4)(narrowFloat(m.x), narrowFloat(m.y), narrowFloat(m.z), clampAlpha(m.w));
}
#else
#define IS_FLOAT 0
#if PIXEL_BYTES == 4
#define TOP 255.0
#else
#define TOP 65535.0
#endif
double4 widen(Bits p) { return convert_double4(p); }
// As the CPU stores an integer channel: value + 2^-20 truncated, held to 0..top; the slack
// keeps a mean of equal samples that came out a hair below them at their value.
Bits store(double4 m) {
    const double4 held = fmin(fmax(m + 0x1p-20, (double4)(0.0)), (double4)(TOP));
#if PIXEL_BYTES == 4
    return convert_uchar4(convert_int4_rtz(held));
#else
    return convert_ushort4(convert_int4_rtz(held));
#endif
}
#endif

// The sums of pixel_blend.h, channel by channel in the same order; the float sums of one
// band keep the addition of the terms left out, which turns -0.0 into +0.0.
Bits blendPixel(Bits p, Bits pH, Bits pV, Bits pHV, double sH, double sV, double sHV) {
    const double r = 1.0 / (((sH + 1.0) + sV) + sHV);
    const double4 sum = ((widen(pH) * sH + widen(p)) + widen(pV) * sV) + widen(pHV) * sHV;
    return store(sum * r);
}

Bits blendAcross(Bits p, Bits pH, double sH) {
    const double r = 1.0 / (sH + 1.0);
    double4 sum = widen(pH) * sH + widen(p);
    if (IS_FLOAT) sum = sum + 0.0;
    return store(sum * r);
}

Bits blendDown(Bits p, Bits pV, double sV) {
    const double r = 1.0 / (1.0 + sV);
    double4 centre = widen(p);
    if (IS_FLOAT) centre = centre + 0.0;
    return store((centre + widen(pV) * sV) * r);
}

Bits blendedTilePixel(const Tiling* t, __global const uchar* source, double invX, double invY,
                      int x, int y) {
    const int planeX = wrappingAdd(x, t->offsetX);
    const int planeY = wrappingAdd(y, t->offsetY);
    int2 inTile;
    const Bits plain = sampleTile(t, source, planeX, planeY, &inTile);
    const BandSample across = bandSample(inTile.x, t->tileWidth, t->columnBands, invX);
    const BandSample down = bandSample(inTile.y, t->tileHeight, t->rowBands, invY);
    if (across.weight == 0.0 && down.weight == 0.0) return plain;

    int2 scratch;
    const int mirrorX = wrappingAdd(planeX, across.offset);
    const int mirrorY = wrappingAdd(planeY, down.offset);
    if (!down.inBand) {
        return blendAcross(plain, sampleTile(t, source, mirrorX, planeY, &scratch),
                           smoothBlendWeight(across.weight));
    }
    const Bits pV = sampleTile(t, source, planeX, mirrorY, &scratch);
    if (!across.inBand) return blendDown(plain, pV, smoothBlendWeight(down.weight));

    const Bits pH = sampleTile(t, source, mirrorX, planeY, &scratch);
    const double sH = smoothBlendWeight(across.weight);
    const double sV = smoothBlendWeight(down.weight);
    double sHV = sV * sH;
    Bits pHV = (Bits)(0);
    if (sHV > 0.0) {
        pHV = sampleTile(t, source, mirrorX, mirrorY, &scratch);
    } else {
        sHV = 0.0;
    }
    return blendPixel(plain, pH, pV, pHV, sH, sV, sHV);
}

#endif  // PARQUELL_FP64

// Output pixel (windowLeft + column, windowTop + row), counted from the output's top-left
// pixel: the tiling's pixel (blended when `blend` is nonzero: the host builds without
// PARQUELL_FP64 only for renders that do not), the source copied into its place with
// transparent black around it, or transparent black alone. The blend's reciprocal widths
// come as the bits of their doubles.
__kernel void renderWindow(__global const uchar* source, long sourceTop, long sourceRowBytes,
                           int sourceWidth, int sourceHeight, __global uchar* output,
                           long outputTop, long outputRowBytes, int windowLeft, int windowTop,
                           int kind, long sourceLeftInOutput, long sourceTopInOutput, int mode,
                           int tileWidth, int tileHeight, int blend, int columnNearEnd,
                           int columnFarStart, int rowNearEnd, int rowFarStart, int offsetX,
                           int offsetY, ulong invBlendWidthXBits, ulong invBlendWidthYBits) {
    const int x = windowLeft + (int)get_global_id(0);
    const int y = windowTop + (int)get_global_id(1);
    const Rows outputRows = {outputTop, outputRowBytes};
    const long at = pixelOffset(outputRows, x, y, PIXEL_BYTES);
    const Rows sourceRows = {sourceTop, sourceRowBytes};

    if (kind == KIND_TILED) {
        const Tiling t = {mode,      tileWidth, tileHeight, (int2)(columnNearEnd, columnFarStart),
                          (int2)(rowNearEnd, rowFarStart), offsetX, offsetY, sourceRows};
#ifdef PARQUELL_FP64
        if (blend != 0) {
            storePixel(output, at,
                       blendedTilePixel(&t, source, as_double(invBlendWidthXBits),
                                        as_double(invBlendWidthYBits), x, y));
            return;
        }
#endif
        int2 inTile;
        storePixel(output, at,
                   sampleTile(&t, source, wrappingAdd(x, offsetX), wrappingAdd(y, offsetY),
                              &inTile));
        return;
    }
    const long sx = (long)x - sourceLeftInOutput;
    const long sy = (long)y - sourceTopInOutput;
    Bits pixel = (Bits)(0);
    if (kind == KIND_UNTILED && sx >= 0 && sx < sourceWidth && sy >= 0 && sy < sourceHeight) {
        pixel = loadPixel(source, pixelOffset(sourceRows, sx, sy, PIXEL_BYTES));
    }
    storePixel(output, at, pixel);
}
)CLC";
