#include "files/output_format.h"

#include <algorithm>
#include <cctype>

#include "base/arguments.h"
#include "base/cli_error.h"

namespace cli {
namespace {

using D = SampleDepth;

const OutputFormat kPng{"PNG", "png", {D::k8, D::k16}, 4, true, true, false, false, false, {}};
const OutputFormat kJpeg{"JPEG", "jpeg", {D::k8}, 3, true, false, false, false, true, {}};
const OutputFormat kWebp{"WebP", "webp", {D::k8}, 4, false, true, false, false, true, {}};
const OutputFormat kTiff{"TIFF", "tiff", {D::k8, D::k16, D::kHalf, D::kFloat}, 0, true, true, true,
                         false,  false,  {"none", "lzw", "zip", "packbits"}};
const OutputFormat kExr{
    "OpenEXR",
    "openexr",
    {D::kHalf, D::kFloat},
    0,
    true,
    true,
    true,
    true,
    false,
    {"none", "rle", "zip", "zips", "piz", "pxr24", "b44", "b44a", "dwaa", "dwab"}};

// Whether every value of a file at depth `from` survives being written at `to`.
bool holdsEveryValue(D to, D from) {
    if (to == from || to == D::kFloat) return true;
    return from == D::k8 && (to == D::k16 || to == D::kHalf);
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool OutputFormat::holds(SampleDepth depth) const {
    return std::find(depths.begin(), depths.end(), depth) != depths.end();
}

std::string OutputFormat::depthsText() const {
    std::string text;
    for (std::size_t i = 0; i < depths.size(); ++i)
        text += std::string(i == 0                   ? ""
                            : i + 1 == depths.size() ? " or "
                                                     : ", ") +
                std::string(sampleDepthText(depths[i]));
    return text;
}

std::optional<SampleDepth> OutputFormat::losslessDepthFor(SampleDepth depth) const {
    for (const SampleDepth held : depths)
        if (holdsEveryValue(held, depth)) return held;
    return std::nullopt;
}

const OutputFormat& outputFormatOf(const std::filesystem::path& path) {
    const std::string extension = lowerCase(path.extension().string());
    if (extension == ".png") return kPng;
    if (extension == ".jpg" || extension == ".jpeg") return kJpeg;
    if (extension == ".webp") return kWebp;
    if (extension == ".tif" || extension == ".tiff") return kTiff;
    if (extension == ".exr") return kExr;
    throw UsageError("unsupported output format '" + path.filename().string() +
                     "': use .png, .jpg, .jpeg, .webp, .tif, .tiff or .exr");
}

void checkCompression(const OutputFormat& format, const Compression& compression) {
    const std::string name(format.name);
    if (compression.quality && !format.lossy)
        throw UsageError("--quality applies to JPEG and WebP; " + name + " is lossless" +
                         (format.name == "PNG" ? " (--compression 0-9 sets its level)"
                                               : " (see --compression)"));
    if (!compression.method) return;
    if (format.lossy)
        throw UsageError("--compression does not apply to " + name + ": use --quality 1-100");
    const std::string method = lowerCase(*compression.method);
    if (format.compressions.empty()) {
        parseWholeNumber("--compression", method, 0, 9);
        return;
    }
    if (std::find(format.compressions.begin(), format.compressions.end(), method) !=
        format.compressions.end())
        return;
    std::string names;
    for (const std::string_view n : format.compressions)
        names += (names.empty() ? "" : ", ") + std::string(n);
    throw UsageError("--compression '" + *compression.method + "' is not one of " + name +
                     "'s: " + names);
}

}  // namespace cli
