// Reading and writing image files with OpenImageIO. Pixel values pass as the file stores them:
// alpha is never premultiplied or unpremultiplied, in either direction.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tool_image.h"

namespace cli {

// The largest input width or height accepted, the host's own limit for a layer.
constexpr A_long kMaxInputSize = 30000;

// The depth a file renders at by default: 8-bit files at 8, 16-bit at 16, everything else
// (half, float and other sample types) as float.
struct ImageFile {
    pqhost::Image image;  // rows packed
    pqhost::Depth fileDepth;
};

// Reads the first image of a file, converted to `depth` (default: the file's own depth).
// Throws Failure for a missing, unreadable, truncated or non-image file.
ImageFile readImageFile(const std::filesystem::path& path, std::optional<pqhost::Depth> depth);

// What an output file can hold, chosen by its extension.
struct OutputFormat {
    std::string_view name;  // "PNG", "TIFF", "OpenEXR"
    bool holds8;
    bool holds16;
    bool holdsFloat;

    bool holds(pqhost::Depth depth) const;
    std::string depthsText() const;  // "8 or 16-bit", ...
};

// The format of a path's extension (.png, .tif, .tiff, .exr, in any case). Throws UsageError
// for any other extension.
const OutputFormat& outputFormatOf(const std::filesystem::path& path);

// Writes the image as RGBA at its own depth. The file appears complete or not at all; an
// existing file is replaced only once the new one is written. The format must hold the depth.
// Throws Failure.
void writeImageFile(const std::filesystem::path& path, const pqhost::Image& image);

}  // namespace cli
