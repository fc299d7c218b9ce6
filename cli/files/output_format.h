// What each output file format holds and how it is compressed, chosen by the output's
// extension.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/sample_depth.h"

namespace cli {

struct OutputFormat {
    std::string_view name;            // "PNG", "JPEG", "WebP", "TIFF", "OpenEXR"
    std::string_view oiioName;        // OpenImageIO's name of the format: "png", "openexr", ...
    std::vector<SampleDepth> depths;  // the depths it holds, smallest first
    int maxChannels;                  // 0: any number
    bool holdsGrey;                   // a single channel, as grey (else grey is written as RGB)
    bool holdsAlpha;
    bool holdsSubimages;  // several images in one file, tiled ones too
    bool holdsWindows;    // a data window apart from the display window, anywhere
    bool lossy;           // compressed by --quality, not --compression
    std::vector<std::string_view> compressions;  // --compression's names; empty: a level 0-9

    bool holds(SampleDepth depth) const;
    std::string depthsText() const;  // "8-bit or 16-bit", ...
    // The depth the format writes a file of `depth` at when nothing is asked: that depth, or
    // the smallest one held that holds every one of its values; nothing when none does.
    std::optional<SampleDepth> losslessDepthFor(SampleDepth depth) const;
};

// The format of a path's extension (.png, .jpg, .jpeg, .webp, .tif, .tiff, .exr, in any
// case). Throws UsageError for any other extension.
const OutputFormat& outputFormatOf(const std::filesystem::path& path);

// How the output is compressed, as the command line asks.
struct Compression {
    std::optional<std::string> method;  // --compression: a PNG level or a method's name
    std::optional<int> quality;         // --quality, 1 to 100, for lossy formats
};

// Throws UsageError when the format takes neither the method nor a quality as asked.
void checkCompression(const OutputFormat& format, const Compression& compression);

// PNG's zlib level when none is asked. Below kPngLevelChoosingFilters every row is filtered
// alike, by its difference from the row above ("up"), at about half the time of libpng's
// trying every filter on every row, for files a few percent larger; from it on libpng chooses.
constexpr int kDefaultPngLevel = 3;
constexpr int kPngLevelChoosingFilters = 6;
constexpr int kPngFilterUp = 32;  // libpng's PNG_FILTER_UP
// JPEG and WebP quality when none is asked.
constexpr int kDefaultQuality = 95;

}  // namespace cli
