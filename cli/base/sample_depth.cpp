/*
 * Translates file sample depths to display text, from option text, and to the depth to render at.
 */
#include "base/sample_depth.h"

namespace cli {

std::string_view sampleDepthText(SampleDepth depth) {
    switch (depth) {
        case SampleDepth::k8: return "8-bit";
        case SampleDepth::k10: return "10-bit";
        case SampleDepth::k16: return "16-bit";
        case SampleDepth::kHalf: return "half float";
        case SampleDepth::kFloat: return "32-bit float";
    }
    return "unknown depth";
}

// Matches exactly, so "Half" or "08" gives nothing.
std::optional<SampleDepth> sampleDepthNamed(std::string_view text) {
    if (text == "8") return SampleDepth::k8;
    if (text == "10") return SampleDepth::k10;
    if (text == "16") return SampleDepth::k16;
    if (text == "half") return SampleDepth::kHalf;
    if (text == "32") return SampleDepth::kFloat;
    return std::nullopt;
}

// 10-bit and half-float files also go to float, since the host has neither format.
pqhost::Depth defaultRenderDepth(SampleDepth fileDepth) {
    return fileDepth == SampleDepth::k8 ? pqhost::Depth::k8 : pqhost::Depth::kFloat;
}

}  // namespace cli
