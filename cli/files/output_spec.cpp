#include "files/output_spec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "base/cli_error.h"
#include "files/exact_input_check.h"
#include "files/jpeg_output.h"
#include "files/orientation.h"

namespace cli {
namespace {

OIIO::TypeDesc typeOf(SampleDepth depth) {
    switch (depth) {
        case SampleDepth::k8: return OIIO::TypeDesc::UINT8;
        case SampleDepth::k10:  // with oiio:BitsPerSample
        case SampleDepth::k16: return OIIO::TypeDesc::UINT16;
        case SampleDepth::kHalf: return OIIO::TypeDesc::HALF;
        case SampleDepth::kFloat: return OIIO::TypeDesc::FLOAT;
    }
    return OIIO::TypeDesc::FLOAT;
}

// Attributes that describe how the input file was laid out or encoded, or its size: the
// writer works them out afresh for the output. A texture's MIP levels are not written, so the
// output is no texture ("textureformat" would have the writer expect them).
constexpr std::array<std::string_view, 17> kFileOnlyAttributes{"oiio:BitsPerSample",
                                                               "oiio:subimages",
                                                               "oiio:Movie",
                                                               "oiio:LoopCount",
                                                               "oiio:UnassociatedAlpha",
                                                               "tiff:RowsPerStrip",
                                                               "tiff:PhotometricInterpretation",
                                                               "tiff:compression",
                                                               "tiff:UnassociatedAlpha",
                                                               "Exif:PixelXDimension",
                                                               "Exif:PixelYDimension",
                                                               "openexr:chunkCount",
                                                               "openexr:levelmode",
                                                               "openexr:roundingmode",
                                                               "png:compressionLevel",
                                                               "planarconfig",
                                                               "textureformat"};

bool fileOnly(const std::string& name) {
    // The profile's own fields, which readers derive from it; writers would store them as text.
    if (name.starts_with("ICCProfile:")) return true;
    return std::find(kFileOnlyAttributes.begin(), kFileOnlyAttributes.end(), name) !=
           kFileOnlyAttributes.end();
}

// A damaged IPTC block can read as empty text (IPTC:Caption and its ImageDescription among
// them), on which the writers' IPTC encoder stops the process in an assertion; empty text
// holds nothing to keep.
bool emptyText(const OIIO::ParamValue& attribute) {
    return attribute.type() == OIIO::TypeDesc::STRING && attribute.nvalues() == 1 &&
           attribute.get_ustring().empty();
}

// EXIF's unsigned 16-bit fields read as such, but TIFF's writer stores them only as ints.
OIIO::ParamValue asWritten(const OIIO::ParamValue& attribute) {
    if (!attribute.name().string().starts_with("Exif:") ||
        attribute.type() != OIIO::TypeDesc::UINT16 || attribute.nvalues() != 1)
        return attribute;
    const int value = *static_cast<const std::uint16_t*>(attribute.data());
    return OIIO::ParamValue(attribute.name(), OIIO::TypeDesc::INT, 1, &value);
}

A_long floorDiv(A_long value, A_long by) {
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}
A_long ceilDiv(A_long value, A_long by) { return (value + by - 1) / by; }

// Tiles the format cannot hold are written as scanlines.
bool tilesFit(const OutputFormat& format, const OIIO::ImageSpec& in) {
    return format.tileMultiple > 0 && in.tile_width > 0 && in.tile_height > 0 &&
           in.tile_width % format.tileMultiple == 0 && in.tile_height % format.tileMultiple == 0;
}

// JPEG's reader takes every file for sRGB, and the writers of JPEG, TIFF and PNG then mark
// their output sRGB (EXIF's ColorSpace 1, PNG's sRGB chunk). A file whose EXIF says
// "uncalibrated" (as cameras mark Adobe RGB) or whose profile is not sRGB's is no sRGB file.
constexpr int kExifUncalibrated = 0xFFFF;

bool presumedSrgb(const OIIO::ImageSpec& in) {
    if (in.get_int_attribute("Exif:ColorSpace", 1) == kExifUncalibrated) return true;
    return in.find_attribute("ICCProfile") &&
           in.get_string_attribute("ICCProfile:profile_description").find("sRGB") ==
               std::string::npos;
}

// Names that a format without channel names gives back as they were: its colour and alpha.
bool colourOrAlphaName(const std::string& name) {
    return name == "R" || name == "G" || name == "B" || name == "A" || name == "Y";
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
}

bool listed(std::span<const std::string_view> methods, std::string_view method) {
    return std::find(methods.begin(), methods.end(), method) != methods.end();
}

// Whether the writer compresses the output with the same-format input's own method.
bool keepsMethod(const OutputFormat& format, const OutputLayout& layout, std::string_view method) {
    return listed(format.methods, method) || listed(format.keptMethods, method) ||
           (layout.bilevel && listed(format.bilevelMethods, method));
}

// Whether every channel of every pixel is black or white at the image's depth.
template <typename Pixel>
bool blackAndWhite(const pqhost::Image& image, decltype(Pixel::red) white) {
    for (A_long y = 0; y < image.height(); ++y) {
        const Pixel* row = image.row<Pixel>(y);
        for (A_long x = 0; x < image.width(); ++x)
            for (const auto v : {row[x].red, row[x].green, row[x].blue, row[x].alpha})
                if (v != 0 && v != white) return false;
    }
    return true;
}

bool onlyBlackAndWhite(const pqhost::Image& image) {
    switch (image.depth()) {
        case pqhost::Depth::k8: return blackAndWhite<PF_Pixel>(image, PF_MAX_CHAN8);
        case pqhost::Depth::k16: return blackAndWhite<PF_Pixel16>(image, PF_MAX_CHAN16);
        case pqhost::Depth::kFloat: return blackAndWhite<PF_PixelFloat>(image, 1.0f);
    }
    return false;
}

std::string channelList(const OIIO::ImageSpec& spec) {
    std::string text;
    for (const std::string& name : spec.channelnames) text += (text.empty() ? "" : " ") + name;
    return text;
}

}  // namespace

OutputLayout planOutput(const std::filesystem::path& input, const OIIO::ImageSpec& spec,
                        const OutputFormat& format, std::optional<SampleDepth> depth,
                        std::vector<std::string>& notices) {
    const std::string name(format.name);
    const std::string quoted = quotedPath(input);
    OutputLayout layout;
    const ChannelPlan plan = planChannels(spec.nchannels, spec.channelnames, spec.alpha_channel);
    const SampleDepth fileDepth = sampleDepthOf(spec);
    const auto chooseDepth = [&] {
        if (depth) {
            layout.depth = *depth;
        } else if (const auto lossless = format.losslessDepthFor(fileDepth)) {
            layout.depth = *lossless;
        } else if (format.compression == CompressionChoice::kQuality &&
                   (fileDepth == SampleDepth::k10 || fileDepth == SampleDepth::k16)) {
            // A lossy format was asked for: its depth is part of the loss the user chose.
            // Float samples may lie outside 0 to 1, which a clamp would lose, so those are
            // refused still.
            layout.depth = format.depths.back();
            const std::string held(sampleDepthText(layout.depth));
            notices.push_back(name + " holds " + held + " samples: the " +
                              std::string(sampleDepthText(fileDepth)) + " " + quoted +
                              " is written at " + held);
        } else {
            throw Failure(quoted + " is " + std::string(sampleDepthText(fileDepth)) + ", which " +
                          name + " cannot hold without loss (it holds " + format.depthsText() +
                          "): choose --out-depth or another format");
        }
    };
    if (holdsInks(spec) && format.inkDepths.empty())
        throw Failure(quoted + " holds CMYK inks, which " + name +
                      " cannot hold as they are: write TIFF to keep them");
    if (format.maxChannels != 0) {
        // Formats that know channels only by their number and order: colour, then alpha.
        if (!plan.extras.empty())
            throw Failure(quoted + " has " + std::to_string(plan.channels()) + " channels (" +
                          channelList(spec) + "), more than colour and alpha, which " + name +
                          " cannot hold: write TIFF or OpenEXR to keep them");
        if (plan.grey && plan.alpha >= 0 && format.holdsGrey && format.holdsAlpha &&
            !format.holdsGreyWithAlpha)
            throw Failure(quoted + " is grey with alpha, which " + name +
                          " cannot hold (it holds grey, RGB and RGBA): write PNG, TIFF or "
                          "OpenEXR to keep it");
        layout.places.push_back({0, PixelChannel::kRed});
        if (!plan.grey || !format.holdsGrey) {
            layout.places.push_back({0, plan.grey ? PixelChannel::kRed : PixelChannel::kGreen});
            layout.places.push_back({0, plan.grey ? PixelChannel::kRed : PixelChannel::kBlue});
        }
        if (plan.alpha >= 0 && format.holdsAlpha) {
            layout.alpha = static_cast<int>(layout.places.size());
            layout.places.push_back({0, PixelChannel::kAlpha});
        } else if (plan.alpha >= 0) {
            notices.push_back(name + " holds no alpha: the output leaves out the alpha of " +
                              quoted);
        }
        chooseDepth();
        return layout;
    }
    // Formats with named channels keep every channel, its name and its place.
    layout.places = plan.places;
    layout.names = spec.channelnames;
    layout.names.resize(layout.places.size());
    layout.alpha = plan.alpha;
    layout.z = spec.z_channel;
    chooseDepth();
    const std::vector<SampleDepth>& inks = format.inkDepths;
    if (holdsInks(spec) && std::find(inks.begin(), inks.end(), layout.depth) == inks.end())
        throw Failure(quoted + " holds CMYK inks, which " + name + " writes only at " +
                      std::string(sampleDepthText(inks.front())) + ", not at " +
                      std::string(sampleDepthText(layout.depth)) +
                      ": choose that depth with --out-depth, or convert the file to RGB first");
    // A TIFF's CMYK inks are named by the file's colour model.
    if (!format.holdsChannelNames && !holdsInks(spec) &&
        !std::all_of(layout.names.begin(), layout.names.end(), colourOrAlphaName))
        notices.push_back(name + " holds no channel names: the channels of " + quoted + " (" +
                          joined(layout.names) + ") are kept in their order, unnamed");
    layout.bilevel = !depth && format.holdsBilevel && layout.depth == SampleDepth::k8 &&
                     spec.get_int_attribute("oiio:BitsPerSample") == 1;
    if (!depth && format.holdsChannelDepths && !spec.channelformats.empty()) {
        for (const OIIO::TypeDesc& type : spec.channelformats) {
            OIIO::ImageSpec channel;
            channel.format = type;
            layout.channelDepths.push_back(
                format.losslessDepthFor(sampleDepthOf(channel)).value_or(SampleDepth::kFloat));
        }
    }
    return layout;
}

void keepBilevelIfRendered(OutputLayout& layout, std::span<const pqhost::Image> rendered,
                           const std::filesystem::path& input, std::vector<std::string>& notices) {
    if (!layout.bilevel || std::all_of(rendered.begin(), rendered.end(), onlyBlackAndWhite)) return;
    layout.bilevel = false;
    notices.push_back(quotedPath(input) +
                      " is 1-bit, but blending made grey values: it is written at 8 bits");
}

std::optional<std::string> compressionNotKept(
    const std::filesystem::path& input, std::string_view inputFormat, const OIIO::ImageSpec& spec,
    const OutputLayout& layout, const OutputFormat& format, const Compression& compression) {
    const std::string method = spec.get_string_attribute("compression");
    if (inputFormat != format.oiioName || compression.method || method.empty() ||
        keepsMethod(format, layout, method))
        return std::nullopt;
    return std::string(format.name) + "'s writer cannot compress with " + method + ", as " +
           quotedPath(input) + " is: it is written with its default method";
}

void checkSubimages(const std::filesystem::path& input, std::size_t subimages,
                    const OutputFormat& format) {
    if (subimages > 1 && !format.holdsSubimages)
        throw Failure(quotedPath(input) + " holds " + std::to_string(subimages) +
                      " subimages, which " + std::string(format.name) +
                      " cannot hold: write TIFF or OpenEXR to keep them all, or pick one "
                      "with --part NAME|N");
}

OIIO::ImageSpec outputSpec(const InputFile& file, const InputPart& part, const OutputLayout& layout,
                           const OutputFormat& format, const Compression& compression,
                           const RenderedGeometry& geometry) {
    const OIIO::ImageSpec& in = part.spec;
    OIIO::ImageSpec out(geometry.width, geometry.height, static_cast<int>(layout.places.size()),
                        typeOf(layout.depth));
    for (const OIIO::ParamValue& attribute : in.extra_attribs)
        if (!fileOnly(attribute.name().string()) && !emptyText(attribute))
            out.extra_attribs.push_back(asWritten(attribute));
    if (presumedSrgb(in)) out.erase_attribute("oiio:ColorSpace");
    if (!layout.names.empty()) out.channelnames = layout.names;
    out.alpha_channel = layout.alpha;
    out.z_channel = layout.z;
    for (const SampleDepth channel : layout.channelDepths)
        out.channelformats.push_back(typeOf(channel));

    // The expansion grows the tiled layer on each side by what it added there: a tiled
    // display window is the frame, which both windows cover; a tiled data window grows, and
    // the display window with it. Formats without windows place the image at the origin.
    if (format.holdsWindows) {
        const A_long n = geometry.downsample;
        out.x = floorDiv(part.layer.x, n) - geometry.origin.h;
        out.y = floorDiv(part.layer.y, n) - geometry.origin.v;
        if (part.layer == displayWindow(in)) {
            out.full_x = out.x;
            out.full_y = out.y;
            out.full_width = out.width;
            out.full_height = out.height;
        } else {
            out.full_x = floorDiv(in.full_x, n) - geometry.origin.h;
            out.full_y = floorDiv(in.full_y, n) - geometry.origin.v;
            out.full_width = ceilDiv(in.full_width, n) + geometry.width - ceilDiv(in.width, n);
            out.full_height = ceilDiv(in.full_height, n) + geometry.height - ceilDiv(in.height, n);
        }
    }
    if (tilesFit(format, in)) {
        out.tile_width = in.tile_width;
        out.tile_height = in.tile_height;
        out.tile_depth = 1;
    }

    // A compression method carries over only within its own format.
    if (file.format != format.oiioName || compression.method ||
        !keepsMethod(format, layout, in.get_string_attribute("compression"))) {
        out.erase_attribute("compression");
        out.erase_attribute("openexr:dwaCompressionLevel");
    }
    if (format.compression == CompressionChoice::kLevel) {
        const int level = compression.method ? std::stoi(*compression.method) : kDefaultPngLevel;
        out.attribute("png:compressionLevel", level);
        out.attribute("png:filter", level < kPngLevelChoosingFilters ? kPngFilterUp : 0);
    } else if (format.compression == CompressionChoice::kQuality) {
        const int quality = compression.quality.value_or(kDefaultQuality);
        out.attribute("compression", std::string(format.oiioName) + ":" + std::to_string(quality));
        if (compression.progressive) out.attribute(kProgressiveAttribute, 1);
    } else if (compression.method) {
        out.attribute("compression", *compression.method);
    }
    if (part.turnedUpright) {
        out.attribute("Orientation", 1);
        const OIIO::ParamValue* x = in.find_attribute("XResolution");
        const OIIO::ParamValue* y = in.find_attribute("YResolution");
        if (swapsSides(orientationOf(in)) && x && y) {
            out.attribute("XResolution", y->get_float());
            out.attribute("YResolution", x->get_float());
            const float aspect = in.get_float_attribute("PixelAspectRatio", 1.0f);
            if (aspect > 0.0f) out.attribute("PixelAspectRatio", 1.0f / aspect);
        }
    }
    if (layout.depth == SampleDepth::k10) out.attribute("oiio:BitsPerSample", 10);
    if (layout.bilevel) out.attribute("oiio:BitsPerSample", 1);
    if (!format.halfAttribute.empty() && layout.depth == SampleDepth::kHalf)
        out.attribute(format.halfAttribute, 1);
    return out;
}

}  // namespace cli
