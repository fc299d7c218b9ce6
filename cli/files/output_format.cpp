/*
 * Holds the table of writable formats and answers questions from it: which format an extension or
 * a name means, which depth keeps an input's values, how much memory the encoder needs, and
 * whether the asked compression applies. The lookups hand out references or pointers into the one
 * constant table, so they stay valid while the program runs and entries can be compared by
 * address. A lookup by extension or by --format throws on a miss, whereas knownFormat returns
 * null, since an input may be in a format without an entry.
 */
#include "files/output_format.h"

#include <algorithm>
#include <cctype>

#include "base/arguments.h"
#include "base/cli_error.h"

namespace cli {
namespace {

using D = SampleDepth;

// Designated initialisers must follow the order of OutputFormat's members, and a member left out
// takes its default there. The order of depths matters too: losslessDepthFor takes the first that
// fits, and planOutput takes the last for a lossy format. The order of entries is the one in which
// error messages list the extensions.
const OutputFormat kFormats[] = {
    {.name = "PNG",
     .oiioName = "png",
     .extensions = {".png"},
     .depths = {D::k8, D::k16},
     .maxChannels = 4,
     .holdsGrey = true,
     .holdsAlpha = true,
     .holdsGreyWithAlpha = true,
     .compression = CompressionChoice::kLevel,
     .packing = Packing::kDeflate},
    {.name = "JPEG",
     .oiioName = "jpeg",
     .extensions = {".jpg", ".jpeg"},
     .depths = {D::k8},
     .maxChannels = 3,
     .holdsGrey = true,
     .compression = CompressionChoice::kQuality,
     .progressiveScans = true,
     .wholeBytesPerChannel = 2},
    {.name = "WebP",
     .oiioName = "webp",
     .extensions = {".webp"},
     .depths = {D::k8},
     .maxChannels = 4,
     .holdsAlpha = true,
     .compression = CompressionChoice::kQuality,
     .wholeBytesPerChannel = 2,
     .wholeBytesPerPixel = 2},
    {.name = "TIFF",
     .oiioName = "tiff",
     .extensions = {".tif", ".tiff"},
     .depths = {D::k8, D::k16, D::kHalf, D::kFloat},
     .holdsGrey = true,
     .holdsAlpha = true,
     .holdsGreyWithAlpha = true,
     .holdsSubimages = true,
     // OpenImageIO's TIFF writer writes inks at 8 bits whatever it is given.
     .inkDepths = {D::k8},
     .tileMultiple = 16,
     .compression = CompressionChoice::kMethod,
     .methods = {"none", "lzw", "zip", "packbits"},
     .keptMethods = {"jpeg"},
     .bilevelMethods = {"ccittrle"},
     .holdsBilevel = true,
     .halfAttribute = "tiff:half",
     // OpenImageIO's TIFF writer cannot read back through a proxy, which it needs for EXIF
     // data and further subimages; libtiff's own file calls miss a full disk at close.
     .writtenInMemory = true,
     .stampsWritingTime = true,
     .padsEdgeTiles = true,
     .decodedRows = DecodedRows::kStrip,
     .packing = Packing::kTiffTag},
    // 10-bit and 16-bit scans; the writer keeps a DPX input's header fields (time code, frame
    // rate, transfer, colorimetric, orientation), which carry over as attributes. It writes
    // grey, RGB and RGBA elements: grey with alpha stops it in an assertion.
    {.name = "DPX",
     .oiioName = "dpx",
     .extensions = {".dpx"},
     .depths = {D::k10, D::k16},
     .maxChannels = 4,
     .holdsGrey = true,
     .holdsAlpha = true,
     .compression = CompressionChoice::kNone,
     .recordsFileName = true},
    {.name = "OpenEXR",
     .oiioName = "openexr",
     .extensions = {".exr"},
     .depths = {D::kHalf, D::kFloat},
     .holdsGrey = true,
     .holdsAlpha = true,
     .holdsGreyWithAlpha = true,
     .holdsSubimages = true,
     .holdsWindows = true,
     .holdsChannelDepths = true,
     .tileMultiple = 1,
     .compression = CompressionChoice::kMethod,
     .methods = {"none", "rle", "zip", "zips", "piz", "pxr24", "b44", "b44a", "dwaa", "dwab"},
     .holdsChannelNames = true,
     .stampsWritingTime = true,
     .threadPool = true,
     .decodedRows = DecodedRows::kPoolBlocks,
     .packing = Packing::kExrMethod},
};

// Whether every value of a file at depth `from` survives being written at `to`.
bool holdsEveryValue(D to, D from) {
    // The pairs are spelled out, as a later enumerator does not imply a superset: 16-bit and half
    // samples each pass only to their own depth or float, and 10-bit ones also to 16-bit.
    if (to == from || to == D::kFloat) return true;
    if (from == D::k10) return to == D::k16;
    return from == D::k8 && (to == D::k10 || to == D::k16 || to == D::kHalf);
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char may give for bytes beyond ASCII.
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
    // The first position is tested before the last, so that a single depth gets no " or " in
    // front. Three depths read "a, b or c".
    for (std::size_t i = 0; i < depths.size(); ++i)
        text += std::string(i == 0                   ? ""
                            : i + 1 == depths.size() ? " or "
                                                     : ", ") +
                std::string(sampleDepthText(depths[i]));
    return text;
}

// An 8-bit file goes to DPX at 10 bits and to OpenEXR at half; a 16-bit one goes to OpenEXR at
// float, as half is turned down. A 16-bit file finds nothing in JPEG, and planOutput then decides
// between a notice and a failure.
std::optional<SampleDepth> OutputFormat::losslessDepthFor(SampleDepth depth) const {
    for (const SampleDepth held : depths)
        if (holdsEveryValue(held, depth)) return held;
    return std::nullopt;
}

std::uint64_t OutputFormat::wholeImageBytes(std::uint64_t pixels, std::uint64_t channels) const {
    // Channels the format drops cost nothing: RGBA sent to JPEG counts 3 channels, 6 bytes a
    // pixel. WebP with 4 channels takes 4 * 2 + 2 = 10 bytes a pixel. Zero means no limit and must
    // skip the minimum, which would otherwise count no channels.
    const std::uint64_t held =
        maxChannels == 0 ? channels : std::min(channels, static_cast<std::uint64_t>(maxChannels));
    return pixels * (held * static_cast<std::uint64_t>(wholeBytesPerChannel) +
                     static_cast<std::uint64_t>(wholeBytesPerPixel));
}

const OutputFormat& outputFormatOf(const std::filesystem::path& path) {
    // The extension comes with its dot, as the table has it. A name without one, or a bare ".png",
    // which std::filesystem takes for a stem, gives an empty text that matches no entry.
    const std::string extension = lowerCase(path.extension().string());
    std::string known;
    for (const OutputFormat& format : kFormats) {
        for (const std::string_view candidate : format.extensions) {
            if (candidate == extension) return format;
            known += (known.empty() ? "" : ", ") + std::string(candidate);
        }
    }
    // The list gathered on the way is complete once no entry has matched. Its last comma becomes "
    // or "; the table must list at least two extensions, as replace throws when rfind finds no
    // comma.
    const std::size_t last = known.rfind(", ");
    throw UsageError("unsupported output format " + quotedPath(path.filename()) + ": use " +
                     known.replace(last, 2, " or "));
}

const OutputFormat& outputFormatNamed(std::string_view name) {
    std::string extension = lowerCase(std::string(name));
    // The dot is added to match the table, so "PNG" is found but ".png", turned into "..png", is
    // not.
    extension.insert(0, 1, '.');
    std::string known;
    for (const OutputFormat& format : kFormats) {
        for (const std::string_view candidate : format.extensions) {
            if (candidate == extension) return format;
            if (!known.empty()) known += ", ";
            known += candidate.substr(1);
        }
    }
    const std::size_t last = known.rfind(", ");
    throw UsageError("--format expects " + known.replace(last, 2, " or ") + ", not '" +
                     std::string(name) + "'");
}

const OutputFormat* knownFormat(std::string_view oiioName) {
    for (const OutputFormat& format : kFormats)
        if (format.oiioName == oiioName) return &format;
    return nullptr;
}

// Checks run from quality to progressive scans to method, and the first mismatch is the one
// reported. Options that were not given pass, so a default Compression suits every format.
void checkCompression(const OutputFormat& format, const Compression& compression) {
    const std::string name(format.name);
    if (compression.quality && format.compression != CompressionChoice::kQuality)
        throw UsageError(
            "--quality applies to JPEG and WebP; " + name + " is lossless" +
            (format.compression == CompressionChoice::kLevel ? " (--compression 0-9 sets its level)"
             : format.compression == CompressionChoice::kNone ? " and stored uncompressed"
                                                              : " (see --compression)"));
    if (compression.progressive && !format.progressiveScans)
        throw UsageError("--progressive applies to JPEG; " + name + " has no progressive scans");
    if (!compression.method) return;
    if (format.compression == CompressionChoice::kQuality)
        throw UsageError("--compression does not apply to " + name + ": use --quality 1-100");
    if (format.compression == CompressionChoice::kNone)
        throw UsageError("--compression does not apply to " + name +
                         ", which is stored uncompressed");
    const std::string method = lowerCase(*compression.method);
    if (format.compression == CompressionChoice::kLevel) {
        // Called for its check alone, with the number dropped; outputSpec reads the level again
        // from the text with std::stoi.
        parseWholeNumber("--compression", method, 0, 9);
        return;
    }
    // Only the offered methods count here. TIFF's "jpeg" and "ccittrle" are refused when asked for
    // by name, though keepsMethod in output_spec.cpp can let an input's own carry over.
    if (std::find(format.methods.begin(), format.methods.end(), method) != format.methods.end())
        return;
    std::string names;
    for (const std::string_view n : format.methods)
        names += (names.empty() ? "" : ", ") + std::string(n);
    throw UsageError("--compression '" + *compression.method + "' is not one of " + name +
                     "'s: " + names);
}

}  // namespace cli
