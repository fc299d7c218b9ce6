// Every timed case is registered here with what the results table needs to know about it:
// what it measures, at which depth and thread count, and for the effect its mode and blend.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tiling_mode.h"

namespace pqbench {

enum class Depth { k8, k16, kFloat };
inline constexpr Depth kAllDepths[] = {Depth::k8, Depth::k16, Depth::kFloat};

enum class CaseKind {
    kMemset,     // memset of the output image
    kBorder,     // cv::copyMakeBorder into the output image
    kHostFloor,  // our host's iterate suite with a kernel that writes a constant
    kEffect,     // the effect through MainEntry, smart path
    kGrowth,     // the effect at growing output sizes
    kRowSpans,   // the engine's row renderer on the output image, no host
    kOpenCl,     // the OpenFX plug-in's OpenCL render on the OpenCL device, images on it
};

struct CaseInfo {
    CaseKind kind = CaseKind::kMemset;
    Depth depth = Depth::k8;
    int threads = 1;
    std::int64_t outputPixels = 0;
    int border = -1;          // kBorder: the OpenCV border type
    TilingMode mode = 0;      // kEffect, kGrowth, kRowSpans, kOpenCl
    double blendPercent = 0;  // kEffect, kGrowth, kRowSpans, kOpenCl
    bool baseline = false;    // kEffect: timed with the baseline module instead
    std::string name;         // set by registerCase
};

CaseInfo makeCase(CaseKind kind, Depth depth, int threads, std::int64_t outputPixels);

using CaseBody = std::function<void(benchmark::State&)>;

// Registers the case under a name derived from `info`, timed in wall-clock time.
void registerCase(CaseInfo info, CaseBody body);
const std::vector<CaseInfo>& registeredCases();

int allThreads();
const char* depthName(Depth depth);
std::size_t pixelBytes(Depth depth);
const char* modeName(TilingMode mode);
const char* borderName(int border);
// The border that does what `mode` does, or -1 when OpenCV has none.
int matchingBorder(TilingMode mode);

}  // namespace pqbench
