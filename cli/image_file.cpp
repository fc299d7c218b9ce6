/*
 * Moves pixels between image files and the host's images through OpenImageIO. Reading checks the
 * header, settles the render depth, and then converts the file strip by strip in a template
 * instantiated for that depth. Writing goes the other way, from host pixels through an RGBA strip
 * to a temporary file that is committed only after the writer has closed without error. The sample
 * type named to OpenImageIO has to match the buffer's element type, so both follow from the same
 * depth.
 */
#include "image_file.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "channel_mapping.h"
#include "cli_error.h"
#include "replacement_file.h"

namespace cli {
namespace {

// OpenImageIO's messages can span lines; the tool reports one.
std::string firstLine(std::string text) {
    // The fallback covers a call that failed without leaving a message, and a message that starts
    // with a newline.
    const std::size_t newline = text.find('\n');
    if (newline != std::string::npos) text.resize(newline);
    return text.empty() ? std::string("unknown error") : text;
}

// Without the hint OpenImageIO premultiplies alpha on reading PNG and TIFF and divides it out
// again on writing them; the tool passes values through untouched.
constexpr char kUnassociatedAlpha[] = "oiio:UnassociatedAlpha";

pqhost::Depth depthOfFormat(OIIO::TypeDesc format) {
    if (format == OIIO::TypeDesc::UINT8) return pqhost::Depth::k8;
    if (format == OIIO::TypeDesc::UINT16) return pqhost::Depth::k16;
    return pqhost::Depth::kFloat;
}

OIIO::TypeDesc sampleType(pqhost::Depth depth) {
    switch (depth) {
        case pqhost::Depth::k8: return OIIO::TypeDesc::UINT8;
        case pqhost::Depth::k16: return OIIO::TypeDesc::UINT16;
        case pqhost::Depth::kFloat: return OIIO::TypeDesc::FLOAT;
    }
    return OIIO::TypeDesc::FLOAT;
}

// OpenEXR keeps two line buffers for each thread of its pool, which has one thread per core by
// default; four threads encode a frame as fast, in far less memory. Set once, before any file
// is opened, since changing it resizes a pool that other frames may be using.
void limitExrThreads() {
    static std::once_flag once;
    std::call_once(once, [] { OIIO::attribute("exr_threads", 4); });
}

// Files are read and written a strip of rows at a time, so that only one full-size copy of
// a large image is ever held.
constexpr int kStripRows = 64;

template <typename Pixel, typename Sample>
pqhost::Image readPixels(OIIO::ImageInput& in, const std::filesystem::path& path,
                         pqhost::Depth depth) {
    const OIIO::ImageSpec& spec = in.spec();
    const ChannelLayout layout = channelLayout(spec.nchannels, spec.alpha_channel);
    const auto width = static_cast<std::size_t>(spec.width);
    const std::size_t rowSamples = width * static_cast<std::size_t>(spec.nchannels);
    pqhost::Image image = packedImage(depth, spec.width, spec.height);
    std::vector<Sample> samples(rowSamples * kStripRows);
    for (int top = 0; top < spec.height; top += kStripRows) {
        // The last strip may be shorter: 130 rows are read as 64, 64 and 2.
        const int rows = std::min(kStripRows, spec.height - top);
        const bool read = in.read_scanlines(0, 0, spec.y + top, spec.y + top + rows, spec.z, 0,
                                            spec.nchannels, sampleType(depth), samples.data());
        // A TIFF cut short reads as success with the missing strips left blank; only the
        // reader's error text tells.
        const std::string error = in.geterror();
        if (!read || !error.empty())
            throw Failure("cannot read '" + path.string() + "': " + firstLine(error));
        for (int row = 0; row < rows; ++row)
            samplesToHost(samples.data() + rowSamples * static_cast<std::size_t>(row), layout,
                          width, image.row<Pixel>(top + row));
    }
    return image;
}

template <typename Pixel, typename Sample>
bool writePixels(OIIO::ImageOutput& out, const pqhost::Image& image) {
    const auto width = static_cast<std::size_t>(image.width());
    // Holds one strip at four samples a pixel: for a float image 8192 pixels wide that is 64 x
    // 8192 x 4 samples, or 8 MiB, instead of a second full image.
    std::vector<Sample> rgba(width * 4 * kStripRows);
    for (int top = 0; top < image.height(); top += kStripRows) {
        const int rows = std::min(kStripRows, image.height() - top);
        for (int row = 0; row < rows; ++row)
            hostToRgba(image.row<Pixel>(top + row), width,
                       rgba.data() + width * 4 * static_cast<std::size_t>(row));
        if (!out.write_scanlines(top, top + rows, 0, sampleType(image.depth()), rgba.data()))
            return false;
    }
    return true;
}

constexpr OutputFormat kPng{"PNG", true, true, false};
constexpr OutputFormat kTiff{"TIFF", true, true, true};
constexpr OutputFormat kExr{"OpenEXR", false, false, true};

}  // namespace

ImageFile readImageFile(const std::filesystem::path& path, std::optional<pqhost::Depth> depth) {
    // With an error code these checks do not throw, so a path that cannot be examined is reported
    // as not found.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw Failure("input not found: '" + path.string() + "'");
    if (std::filesystem::is_directory(path, error))
        throw Failure("input is a directory: '" + path.string() + "'");

    limitExrThreads();
    OIIO::ImageSpec config;
    config.attribute(kUnassociatedAlpha, 1);
    std::unique_ptr<OIIO::ImageInput> in = OIIO::ImageInput::open(path.string(), &config);
    // With no reader object to ask, the message comes from the library's global error.
    if (!in)
        throw Failure("cannot read '" + path.string() + "': " + firstLine(OIIO::geterror()));
    const OIIO::ImageSpec& spec = in->spec();
    if (spec.deep || spec.depth != 1)
        throw Failure("cannot read '" + path.string() + "': deep and volume images are not supported");
    // These numbers size the buffers in readPixels, so they are bounded on both sides before those
    // are allocated; a side of exactly kMaxInputSize still passes.
    if (spec.width < 1 || spec.height < 1 || spec.nchannels < 1)
        throw Failure("cannot read '" + path.string() + "': the image is empty");
    if (spec.width > kMaxInputSize || spec.height > kMaxInputSize)
        throw Failure("input too large: '" + path.string() + "' is " +
                      std::to_string(spec.width) + "x" + std::to_string(spec.height) +
                      ", the limit is " + std::to_string(kMaxInputSize) + " pixels a side");

    // The file's own depth is returned even when the caller asks for another: a 16-bit PNG read
    // with k8 gives an 8-bit image and a fileDepth of k16. OpenImageIO converts the samples while
    // reading.
    const pqhost::Depth fileDepth = depthOfFormat(spec.format);
    const pqhost::Depth renderDepth = depth.value_or(fileDepth);
    switch (renderDepth) {
        case pqhost::Depth::k8:
            return {readPixels<PF_Pixel, std::uint8_t>(*in, path, renderDepth), fileDepth};
        case pqhost::Depth::k16:
            return {readPixels<PF_Pixel16, std::uint16_t>(*in, path, renderDepth), fileDepth};
        case pqhost::Depth::kFloat:
            return {readPixels<PF_PixelFloat, float>(*in, path, renderDepth), fileDepth};
    }
    throw Failure("unknown depth");
}

bool OutputFormat::holds(pqhost::Depth depth) const {
    switch (depth) {
        case pqhost::Depth::k8: return holds8;
        case pqhost::Depth::k16: return holds16;
        case pqhost::Depth::kFloat: return holdsFloat;
    }
    return false;
}

std::string OutputFormat::depthsText() const {
    std::vector<std::string> depths;
    if (holds8) depths.emplace_back("8-bit");
    if (holds16) depths.emplace_back("16-bit");
    if (holdsFloat) depths.emplace_back("32-bit float");
    std::string text;
    // The last separator is " or ", those before it are commas: kPng gives "8-bit or 16-bit",
    // kTiff "8-bit, 16-bit or 32-bit float", and kExr, with one depth, has no separator.
    for (std::size_t i = 0; i < depths.size(); ++i)
        text += (i == 0 ? "" : i + 1 == depths.size() ? " or " : ", ") + depths[i];
    return text;
}

const OutputFormat& outputFormatOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // tolower is undefined for a negative char, which a non-ASCII byte can be, hence the unsigned
    // char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png") return kPng;
    if (extension == ".tif" || extension == ".tiff") return kTiff;
    if (extension == ".exr") return kExr;
    throw UsageError("unsupported output format '" + path.filename().string() +
                     "': use .png, .tif, .tiff or .exr");
}

void writeImageFile(const std::filesystem::path& path, const pqhost::Image& image) {
    const pqhost::Depth depth = image.depth();
    const OIIO::TypeDesc type = sampleType(depth);
    limitExrThreads();
    // Declared first so that the writer closes before an unfinished file is removed.
    ReplacementFile file(path);
    // The writer is picked by the extension of the final path, though the bytes go to tempPath()
    // below.
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path.string());
    if (!out)
        throw Failure("cannot write '" + path.string() + "': " + firstLine(OIIO::geterror()));

    OIIO::ImageSpec spec(image.width(), image.height(), 4, type);
    spec.attribute(kUnassociatedAlpha, 1);
    // Builds the exception without throwing it, so that each throw stays visible at its check and
    // the error text is fetched only after a call has failed.
    const auto fail = [&](OIIO::ImageOutput& output) {
        return Failure("cannot write '" + path.string() + "': " + firstLine(output.geterror()));
    };
    if (!out->open(file.tempPath().string(), spec)) throw fail(*out);
    bool written = false;
    switch (depth) {
        case pqhost::Depth::k8: written = writePixels<PF_Pixel, std::uint8_t>(*out, image); break;
        case pqhost::Depth::k16:
            written = writePixels<PF_Pixel16, std::uint16_t>(*out, image);
            break;
        case pqhost::Depth::kFloat: written = writePixels<PF_PixelFloat, float>(*out, image); break;
    }
    if (!written) throw fail(*out);
    // Closing can still write buffered data and fail, so its result counts as much as that of the
    // strips, and commit() has to wait for it.
    if (!out->close()) throw fail(*out);
    file.commit();
}

}  // namespace cli
