// The pixel depths and component sets that our OpenFX host can hand out, and their names in
// the standard's properties.
#pragma once

#include <cstddef>

namespace pqofx {

// kHalf is never rendered: it is handed out to see a plug-in refuse a depth it did not declare.
enum class PixelDepth { kByte, kShort, kHalf, kFloat };
enum class Components { kRGBA, kRGB, kAlpha };

constexpr std::size_t channelSize(PixelDepth depth) {
    switch (depth) {
        case PixelDepth::kByte: return 1;
        case PixelDepth::kShort: return 2;
        case PixelDepth::kHalf: return 2;
        case PixelDepth::kFloat: return 4;
    }
    return 0;
}

constexpr std::size_t channelCount(Components components) {
    switch (components) {
        case Components::kRGBA: return 4;
        case Components::kRGB: return 3;
        case Components::kAlpha: return 1;
    }
    return 0;
}

// The values of the pixel depth and components properties.
const char* depthProperty(PixelDepth depth);
const char* componentsProperty(Components components);

}  // namespace pqofx
