// What an output file keeps of its input: depth, channels and their names, the data and
// display windows grown by the expansion, compression and every other attribute the format
// holds. Decided per subimage, before rendering, so that a format that cannot hold the input
// stops the command before any work.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/image_file.h"
#include "files/output_format.h"

namespace cli {

// What the output holds of one input subimage.
struct OutputLayout {
    SampleDepth depth = SampleDepth::k8;
    std::vector<ChannelPlace> places;  // one per output channel
    std::vector<std::string> names;    // the channels' names; empty: the format's own
    int alpha = -1;                    // the output channel that is alpha
    int z = -1;                        // the output channel that is depth
    // Each channel's own depth, where the input mixes them (OpenEXR's half colour and float
    // depth, say) and the format holds that; empty: every channel at `depth`.
    std::vector<SampleDepth> channelDepths;
    // Written at 1 bit, as the input is: only while every rendered value is black or white.
    bool bilevel = false;
};

// What the output holds of the input subimage that `spec` describes (its header is enough).
// Throws Failure when the format cannot hold its channels or its depth without loss (unless
// `depth` asks for one). `notices` hears what the format leaves out (a JPEG's alpha).
OutputLayout planOutput(const std::filesystem::path& input, const OIIO::ImageSpec& spec,
                        const OutputFormat& format, std::optional<SampleDepth> depth,
                        std::vector<std::string>& notices);

// A 1-bit layout whose rendered images hold more than black and white (blending made greys)
// is written at 8 bits instead; `notices` hears so.
void keepBilevelIfRendered(OutputLayout& layout, std::span<const pqhost::Image> rendered,
                           const std::filesystem::path& input, std::vector<std::string>& notices);

// What the writer cannot keep of the compression of an input of its own format (a fax method
// TIFF's writer does not write), which is written with the writer's default; nothing when it
// keeps it or another is asked for.
std::optional<std::string> compressionNotKept(
    const std::filesystem::path& input, std::string_view inputFormat, const OIIO::ImageSpec& spec,
    const OutputLayout& layout, const OutputFormat& format, const Compression& compression);

// Throws Failure when the file holds more subimages than the format does.
void checkSubimages(const std::filesystem::path& input, std::size_t subimages,
                    const OutputFormat& format);

// Where a rendered subimage lies against its input.
struct RenderedGeometry {
    A_long width = 0;
    A_long height = 0;
    PF_Point origin{0, 0};  // the output pixel at which the input's pixel (0, 0) lies
    A_long downsample = 1;
};

// The output subimage's description: the layout's channels at its depth, the input's
// attributes (those that describe the input file's encoding or size apart), the data and
// display windows moved and grown as the render grew the image, and the compression asked
// for, else the input's in the same format, else the format's default.
OIIO::ImageSpec outputSpec(const InputFile& file, const InputPart& part, const OutputLayout& layout,
                           const OutputFormat& format, const Compression& compression,
                           const RenderedGeometry& geometry);

}  // namespace cli
