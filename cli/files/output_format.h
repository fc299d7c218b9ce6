// What each output file format holds and how it is compressed, chosen by the output's
// extension.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/sample_depth.h"

namespace cli {

// How the command line chooses an output's compression.
enum class CompressionChoice {
    kLevel,    // --compression 0-9, a zlib level
    kMethod,   // --compression, one of the format's methods
    kQuality,  // --quality 1-100: the format is lossy
    kNone,     // stored uncompressed
};

// How much of a file's own samples its decoder holds at once, besides the tool's strips.
enum class DecodedRows {
    kWholeImage,  // every row (PNG, and the readers the table does not know)
    kStrip,       // a strip or a row of tiles, as the header says
    kPoolBlocks,  // blocks of rows on the thread pool, counted with the pool
};

// Where a file's header tells how tightly its pixels are packed, which bounds how few bytes
// the pixels it claims can take.
enum class Packing {
    kUnbounded,  // no bound is known (JPEG's, WebP's)
    kDeflate,    // always deflate
    kTiffTag,    // TIFF's compression tag
    kExrMethod,  // OpenEXR's compression name
};

// Every answer of the tool that depends on the file format, for the formats it writes (and
// reads as it writes them); a format it only reads has no entry and takes each answer's
// default.
struct OutputFormat {
    std::string_view name;                     // "PNG", "JPEG", "WebP", "TIFF", "OpenEXR"
    std::string_view oiioName;                 // OpenImageIO's name: "png", "openexr", ...
    std::vector<std::string_view> extensions;  // in lower case, the dot included
    std::vector<SampleDepth> depths;           // the depths it holds, smallest first
    int maxChannels = 0;                       // 0: any number
    bool holdsGrey = false;  // a single channel, as grey (else grey is written as RGB)
    bool holdsAlpha = false;
    bool holdsGreyWithAlpha = false;     // two channels, grey and alpha
    bool holdsSubimages = false;         // several images in one file
    bool holdsWindows = false;           // a data window apart from the display window, anywhere
    bool holdsChannelDepths = false;     // each channel at a depth of its own
    std::vector<SampleDepth> inkDepths;  // those it writes CMYK inks at as they are; none
    int tileMultiple = 0;  // tiles are kept when both sides are multiples of it; 0: scanlines
    CompressionChoice compression = CompressionChoice::kLevel;
    std::vector<std::string_view> methods;  // --compression's names, for kMethod
    // Further methods that an input of the same format keeps, which --compression does not
    // offer; and those the writer takes for a 1-bit image only.
    std::vector<std::string_view> keptMethods;
    std::vector<std::string_view> bilevelMethods;
    bool holdsBilevel = false;       // 1-bit images
    bool holdsChannelNames = false;  // channel names beside grey, RGB and alpha
    bool progressiveScans = false;   // written in progressive scans on request
    std::string_view halfAttribute;  // what asks the writer for half floats, if anything
    // Its library writes by path, through file calls of its own that leave failed writes at
    // close unseen, and through a proxy damages what it reads back: so it writes a file in
    // memory, whose bytes then go to the output through the checking proxy.
    bool writtenInMemory = false;
    // Its writer records in the header the name of the path it writes, the temporary file's,
    // and its orientation field wrongly for four orientations: the output's own name and
    // field are recorded once it is written (see dpx_file_name.h, dpx_orientation.h).
    bool recordsFileName = false;
    // Its writer records the time of writing as the creation time of an image that records
    // none, unless it is given one (see source_date.h).
    bool stampsWritingTime = false;
    bool threadPool = false;  // coded in blocks of rows on a pool of threads for the process
    // What its encoder holds of the whole image, in bytes for each pixel's channel and for each
    // pixel: WebP's takes the image at once (the writer's rows at 8 bits, the encoder's planes,
    // the coded file); JPEG's keeps every coefficient (two bytes a sample, chroma subsampled at
    // most to 4:4:4) to optimise its Huffman tables or write progressive scans.
    int wholeBytesPerChannel = 0;
    int wholeBytesPerPixel = 0;
    // Holds the whole image, above, for `channels` channels of an output of `pixels` pixels.
    std::uint64_t wholeImageBytes(std::uint64_t pixels, std::uint64_t channels) const;
    // Its encoder stores the edge tiles whole, padding and all, and its library stages a
    // partial tile in memory it leaves unset: so the tool hands over whole tiles, padded
    // with zeros, and a file does not change from run to run.
    bool padsEdgeTiles = false;
    DecodedRows decodedRows = DecodedRows::kWholeImage;
    Packing packing = Packing::kUnbounded;

    bool holds(SampleDepth depth) const;
    std::string depthsText() const;  // "8-bit or 16-bit", ...
    // The depth the format writes a file of `depth` at when nothing is asked: that depth, or
    // the smallest one held that holds every one of its values; nothing when none does.
    std::optional<SampleDepth> losslessDepthFor(SampleDepth depth) const;
};

// The format of a path's extension (.png, .jpg, .jpeg, .webp, .tif, .tiff, .dpx, .exr, in any
// case). Throws UsageError for any other extension.
const OutputFormat& outputFormatOf(const std::filesystem::path& path);

// The format that --format names by one of its extensions without the dot ("png", "exr", in
// any case). Throws UsageError for any other name.
const OutputFormat& outputFormatNamed(std::string_view name);

// The entry of the format that OpenImageIO calls `oiioName`; nothing for a format that the
// tool only reads.
const OutputFormat* knownFormat(std::string_view oiioName);

// How the output is compressed, as the command line asks.
struct Compression {
    std::optional<std::string> method;  // --compression: a PNG level or a method's name
    std::optional<int> quality;         // --quality, 1 to 100, for lossy formats
    bool progressive = false;           // --progressive, for JPEG
};

// Throws UsageError when the format takes neither the method nor a quality as asked, or
// progressive scans when asked.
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
