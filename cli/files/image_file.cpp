#include "files/image_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "base/cli_error.h"
#include "base/limits.h"
#include "base/thread_room.h"
#include "files/claimed_size.h"
#include "files/dpx_file_name.h"
#include "files/dpx_structure.h"
#include "files/exact_input_check.h"
#include "files/input_file_check.h"
#include "files/jpeg_output.h"
#include "files/orientation.h"
#include "files/output_format.h"
#include "files/part_choice.h"
#include "files/png_structure.h"
#include "files/png_writer.h"
#include "files/psd_colour_mode.h"
#include "files/sgi_structure.h"
#include "files/source_date.h"
#include "files/tiff_block_writer.h"
#include "files/tiff_blocks.h"
#include "files/webp_chunks.h"
#include "files/webp_output.h"
#include "outputs/checked_write_proxy.h"
#include "outputs/memory_file.h"
#include "outputs/replacement_file.h"

namespace cli {
namespace {

// OpenImageIO's messages can span lines; the tool reports one.
std::string firstLine(std::string text) {
    const std::size_t newline = text.find('\n');
    if (newline != std::string::npos) text.resize(newline);
    return text.empty() ? std::string("unknown error") : text;
}

// Without the hint OpenImageIO premultiplies alpha on reading PNG and TIFF and divides it out
// again on writing them; the tool passes values through untouched.
constexpr char kUnassociatedAlpha[] = "oiio:UnassociatedAlpha";
// Without it the readers convert colour models other than RGB to RGB.
constexpr char kRawColour[] = "oiio:RawColor";

OIIO::TypeDesc sampleType(pqhost::Depth depth) {
    switch (depth) {
        case pqhost::Depth::k8: return OIIO::TypeDesc::UINT8;
        case pqhost::Depth::k16: return OIIO::TypeDesc::UINT16;
        case pqhost::Depth::kFloat: return OIIO::TypeDesc::FLOAT;
    }
    return OIIO::TypeDesc::FLOAT;
}

// OpenEXR's pool: one for the whole process, sized once, before any file is opened, since
// changing it resizes a pool that other frames may be using. OpenImageIO's own pool, which
// converts samples and decodes strips a few rows to a thread, is left at one thread: over the
// tool's strips it took a million futex calls for one large 16-bit frame and half again its
// time, while the render and a sequence's frames keep the cores busy.
std::once_flag exrPoolSized;
unsigned exrThreads = kExrThreadsByDefault;

void sizeExrThreadPool(unsigned threads) {
    std::call_once(exrPoolSized, [threads] {
        // OpenImageIO's pool starts a thread a core before it is told to keep one; OpenEXR's
        // then starts its own.
        ensureThreadsCanStart(std::max(1u, std::thread::hardware_concurrency()) + threads);
        exrThreads = threads;
        OIIO::attribute("exr_threads", static_cast<int>(threads));
        OIIO::attribute("threads", 1);
    });
}

std::size_t bytesOf(std::span<const pqhost::Image> images) {
    std::size_t bytes = 0;
    for (const pqhost::Image& image : images)
        bytes +=
            static_cast<std::size_t>(image.rowbytes()) * static_cast<std::size_t>(image.height());
    return bytes;
}

// The strips' rows: short ones, since a sequence's frames leave the allocator more of larger
// strips than they use; for OpenEXR on a pool wider than the default, one to four of its
// blocks of 16 rows for each pool thread.
constexpr int kStripRows = 64;
constexpr std::size_t kExrBlockRows = 16;
constexpr std::size_t kMaxExrBlocksPerThread = 4;
// TIFF's PlanarConfiguration and Compression values.
constexpr int kSeparatePlanes = 2;
constexpr int kTiffUncompressed = 1;

// Standard input is read through a path of the tool's own, which a library's words do not name.
Failure readFailure(const std::filesystem::path& path, std::string why) {
    if (isStandardInputPath(path)) {
        const std::string own = "\"" + path.string() + "\"";
        for (std::size_t at = why.find(own); at != std::string::npos; at = why.find(own, at))
            why.replace(at, own.size(), "standard input");
    }
    return Failure("cannot read " + quotedPath(path) + ": " + why);
}

template <typename Sample>
void readPixels(OIIO::ImageInput& in, int subimage, const std::filesystem::path& path,
                InputPart& part) {
    const OIIO::ImageSpec& spec = part.spec;
    const pqhost::Depth depth = part.images.front().depth();
    const auto width = static_cast<std::size_t>(spec.width);
    const std::size_t rowSamples = width * static_cast<std::size_t>(spec.nchannels);
    const int strip =
        stripRows(spec, in.format_name(), rowSamples * sizeof(Sample), bytesOf(part.images));
    std::vector<Sample> samples(rowSamples * static_cast<std::size_t>(strip));
    for (int top = 0; top < spec.height; top += strip) {
        const int rows = std::min(strip, spec.height - top);
        const int y = spec.y + top;
        const bool read =
            spec.tile_width > 0
                ? in.read_tiles(subimage, 0, spec.x, spec.x + spec.width, y, y + rows, spec.z,
                                spec.z + 1, 0, spec.nchannels, sampleType(depth), samples.data())
                : in.read_scanlines(subimage, 0, y, y + rows, spec.z, 0, spec.nchannels,
                                    sampleType(depth), samples.data());
        // A TIFF cut short reads as success with the missing strips left blank; only the
        // reader's error text tells.
        const std::string error = in.geterror();
        if (!read || !error.empty()) throw readFailure(path, firstLine(error));
        for (int row = 0; row < rows; ++row)
            samplesToHost(samples.data() + rowSamples * static_cast<std::size_t>(row), part.plan,
                          width, part.images, top + row);
    }
}

// A TIFF subimage decoded by libtiff on the frame's threads, its rows converted as
// OpenImageIO's reader converts them.
template <typename Sample>
void readTiffPixels(const TiffBlocks& blocks, unsigned threads, InputPart& part) {
    const OIIO::ImageSpec& spec = part.spec;
    const OIIO::TypeDesc wanted = sampleType(part.images.front().depth());
    const auto width = static_cast<std::size_t>(spec.width);
    const std::size_t rowSamples = width * static_cast<std::size_t>(spec.nchannels);
    blocks.decode(threads, bytesOf(part.images) / 8, [&](const TiffRows& rows) {
        std::vector<Sample> converted(spec.format == wanted ? 0 : rowSamples);
        for (int row = 0; row < rows.rows; ++row) {
            const std::byte* stored = rows.samples + rows.rowBytes * static_cast<std::size_t>(row);
            const auto* samples = reinterpret_cast<const Sample*>(stored);
            if (!converted.empty()) {
                if (!OIIO::convert_pixel_values(spec.format, stored, wanted, converted.data(),
                                                static_cast<int>(rowSamples)))
                    throw std::logic_error("a sample type that OpenImageIO does not convert");
                samples = converted.data();
            }
            samplesToHost(samples, part.plan, width, part.images, rows.top + row);
        }
    });
}

Failure movieFailure(const std::filesystem::path& path) {
    return Failure(quotedPath(path) +
                   " is a movie: parquell renders still images and numbered image "
                   "sequences, so extract its frames first (for example with ffmpeg -i " +
                   path.filename().string() + " frame.%04d.png)");
}

void checkSize(const std::filesystem::path& path, int width, int height) {
    if (width > kMaxLayerSize || height > kMaxLayerSize)
        throw Failure("input too large: " + quotedPath(path) + " is " + std::to_string(width) +
                      "x" + std::to_string(height) + ", the limit is " +
                      std::to_string(kMaxLayerSize) + " pixels a side");
}

void checkReadable(const std::filesystem::path& path, const OIIO::ImageSpec& spec) {
    if (spec.get_int_attribute("oiio:Movie") != 0) throw movieFailure(path);
    if (spec.deep || spec.depth != 1)
        throw readFailure(path, "deep and volume images are not supported");
    if (spec.width < 1 || spec.height < 1 || spec.nchannels < 1)
        throw readFailure(path, "the image is empty");
    checkSize(path, spec.width, spec.height);
    requireExactRendering(path, spec);
}

// The layer the effect tiles: each side at least a pixel and at most the host's limit.
void checkLayer(const std::filesystem::path& path, const PixelRect& layer) {
    if (layer.width < 1 || layer.height < 1) throw readFailure(path, "the display window is empty");
    checkSize(path, layer.width, layer.height);
}

// Whether a subimage holds pixels as its header said when the file was checked.
bool sameImage(const OIIO::ImageSpec& now, const OIIO::ImageSpec& checked) {
    return now.x == checked.x && now.y == checked.y && now.width == checked.width &&
           now.height == checked.height && now.nchannels == checked.nchannels &&
           now.format == checked.format && now.channelformats == checked.channelformats &&
           now.tile_width == checked.tile_width && now.tile_height == checked.tile_height;
}

template <typename Sample>
void readSubimagePixels(OIIO::ImageInput& in, int subimage, const std::filesystem::path& path,
                        unsigned threads, InputPart& part) {
    if (std::string_view(in.format_name()) != "tiff") {
        readPixels<Sample>(in, subimage, path, part);
        return;
    }
    // Every TIFF is decoded whole by libtiff: its layouts that OpenImageIO converts are read
    // through it, and their blocks decoded once more to prove them whole.
    const TiffBlocks blocks(path, subimage);
    const OIIO::ImageSpec& spec = part.spec;
    if (spec.channelformats.empty() &&
        blocks.rowsAsRead(spec.width, spec.height, spec.nchannels, spec.format.size())) {
        readTiffPixels<Sample>(blocks, threads, part);
        return;
    }
    readPixels<Sample>(in, subimage, path, part);
    blocks.check(threads);
}

// `header` is the subimage's as the file was checked.
InputPart readPart(OIIO::ImageInput& in, int subimage, const OIIO::ImageSpec& header,
                   const std::filesystem::path& path, std::optional<pqhost::Depth> depth,
                   LayerWindow window, unsigned threads) {
    InputPart part;
    part.spec = header;
    checkReadable(path, part.spec);
    part.layer = layerWindow(part.spec, window);
    checkLayer(path, part.layer);
    part.fileDepth = sampleDepthOf(part.spec);
    part.plan = planChannels(part.spec.nchannels, part.spec.channelnames, part.spec.alpha_channel);
    const pqhost::Depth renderDepth = depth.value_or(defaultRenderDepth(part.fileDepth));
    for (int i = 0; i < part.plan.images(); ++i)
        part.images.push_back(packedImage(renderDepth, part.spec.width, part.spec.height));
    switch (renderDepth) {
        case pqhost::Depth::k8:
            readSubimagePixels<std::uint8_t>(in, subimage, path, threads, part);
            break;
        case pqhost::Depth::k16:
            readSubimagePixels<std::uint16_t>(in, subimage, path, threads, part);
            break;
        case pqhost::Depth::kFloat:
            readSubimagePixels<float>(in, subimage, path, threads, part);
            break;
    }
    if (part.layer != dataWindow(part.spec))
        part.images = placeInLayer(part.images, dataWindow(part.spec), part.layer);
    return part;
}

// Counts the rows written across a file's subimages for its listener.
struct WriteProgress {
    const RowsWritten& listener;
    long done = 0;
    long total = 0;

    void add(long rows) {
        done += rows;
        if (listener) listener(done, total);
    }
};

// Writes the tiles of a strip of `rows` rows from row `y` one by one, whole: `samples` holds
// rows of `rowBytes` that span whole tiles, and whole rows of tiles.
bool writeWholeTiles(OIIO::ImageOutput& out, int y, int rows, OIIO::TypeDesc type,
                     const std::byte* samples, std::size_t rowBytes) {
    const OIIO::ImageSpec& spec = out.spec();
    const std::size_t pixelBytes = type.size() * static_cast<std::size_t>(spec.nchannels);
    const auto stride = static_cast<OIIO::stride_t>(rowBytes);
    for (int top = 0; top < rows; top += spec.tile_height)
        for (int left = 0; left < spec.width; left += spec.tile_width)
            if (!out.write_tile(spec.x + left, y + top, spec.z, type,
                                samples + static_cast<std::size_t>(top) * rowBytes +
                                    static_cast<std::size_t>(left) * pixelBytes,
                                OIIO::AutoStride, stride))
                return false;
    return true;
}

// The host depth's sample type, which the writer converts to the file's.
template <typename Sample>
constexpr pqhost::Depth depthOfSample() {
    if constexpr (std::is_same_v<Sample, std::uint8_t>) return pqhost::Depth::k8;
    if constexpr (std::is_same_v<Sample, std::uint16_t>) return pqhost::Depth::k16;
    return pqhost::Depth::kFloat;
}

bool holdsRow(const ImageBand& band, int row) {
    return !band.images.empty() && row >= band.top && row < band.top + band.images.front().height();
}

template <typename Sample>
bool writePixels(OIIO::ImageOutput& out, const OutputPart& part, ImageBand band,
                 WriteProgress& progress) {
    const OIIO::ImageSpec& spec = part.spec;
    const auto width = static_cast<std::size_t>(spec.width);
    const std::size_t channels = part.places.size();
    const int strip = writtenStripRows(spec, out.format_name(), channels, depthOfSample<Sample>(),
                                       band.images.size());
    const OutputFormat* format = knownFormat(out.format_name());
    const bool wholeTiles = spec.tile_width > 0 && format != nullptr && format->padsEdgeTiles;
    // Rows as wide as the image, or as its tiles when they go whole: their padding stays zero.
    const auto tileWidth = static_cast<std::size_t>(std::max(spec.tile_width, 1));
    const std::size_t rowSamples =
        (wholeTiles ? (width + tileWidth - 1) / tileWidth * tileWidth : width) * channels;
    std::vector<Sample> samples(rowSamples * static_cast<std::size_t>(strip));
    for (int top = 0; top < spec.height; top += strip) {
        const int rows = std::min(strip, spec.height - top);
        for (int row = 0; row < rows; ++row) {
            if (!holdsRow(band, top + row)) band = part.bands(top + row);
            if (!holdsRow(band, top + row)) throw std::logic_error("a band without its row");
            hostToSamples(band.images, top + row - band.top, part.places, width,
                          samples.data() + rowSamples * static_cast<std::size_t>(row));
        }
        const int y = spec.y + top;
        bool written = false;
        if (wholeTiles) {
            // A last strip's rows below the image would hold an earlier strip's.
            std::fill(samples.begin() + static_cast<std::ptrdiff_t>(rowSamples) * rows,
                      samples.end(), Sample{});
            written = writeWholeTiles(out, y, rows, sampleType(depthOfSample<Sample>()),
                                      reinterpret_cast<const std::byte*>(samples.data()),
                                      rowSamples * sizeof(Sample));
        } else if (spec.tile_width > 0) {
            written = out.write_tiles(spec.x, spec.x + spec.width, y, y + rows, spec.z, spec.z + 1,
                                      sampleType(depthOfSample<Sample>()), samples.data());
        } else {
            written = out.write_scanlines(y, y + rows, spec.z, sampleType(depthOfSample<Sample>()),
                                          samples.data());
        }
        if (!written) return false;
        progress.add(rows);
    }
    return true;
}

// OpenImageIO's writer of the path's format, or ours where we write the format ourselves.
std::unique_ptr<OIIO::ImageOutput> createOutput(const std::filesystem::path& path,
                                                const CarriedMetadata& metadata) {
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path.string());
    if (!out) return out;
    const std::string_view name = out->format_name();
    if (name == "jpeg") return std::make_unique<JpegOutput>(metadata);
    if (name == "webp") return std::make_unique<WebpOutput>(metadata);
    return out;
}

}  // namespace

int stripRows(const OIIO::ImageSpec& spec, std::string_view format, std::size_t rowBytes,
              std::size_t imageBytes) {
    int rows = kStripRows;
    const OutputFormat* known = knownFormat(format);
    if (known != nullptr && known->threadPool && exrThreads > kExrThreadsByDefault) {
        const std::size_t round = kExrBlockRows * exrThreads;  // rows for one block a thread
        const std::size_t fit = imageBytes / 8 / std::max<std::size_t>(round * rowBytes, 1);
        const std::size_t blocks = std::clamp<std::size_t>(fit, 1, kMaxExrBlocksPerThread);
        rows = std::max(rows, static_cast<int>(round * blocks));
    }
    if (spec.tile_width > 0 && spec.tile_height > 0)
        return std::max(1, rows / spec.tile_height) * spec.tile_height;
    // A compressed TIFF with its planes apart decodes each plane's strip from its start, so
    // its strips are read whole, one plane after the other.
    const long long stripOfPlanes = spec.get_int_attribute("tiff:RowsPerStrip", 0);
    if (spec.get_int_attribute("tiff:PlanarConfiguration") == kSeparatePlanes &&
        spec.get_int_attribute("tiff:Compression", kTiffUncompressed) != kTiffUncompressed &&
        stripOfPlanes > 0) {
        const long long whole = (rows + stripOfPlanes - 1) / stripOfPlanes * stripOfPlanes;
        return static_cast<int>(std::min<long long>(whole, std::max(spec.height, 1)));
    }
    return rows;
}

int writtenStripRows(const OIIO::ImageSpec& spec, std::string_view format, std::size_t channels,
                     pqhost::Depth depth, std::size_t images) {
    const std::size_t pixel = pqhost::pixelSize(depth);
    const std::size_t rowBytes = static_cast<std::size_t>(spec.width) * channels * (pixel / 4);
    const std::size_t imageBytes = images * pixel * static_cast<std::size_t>(spec.width) *
                                   static_cast<std::size_t>(spec.height);
    return stripRows(spec, format, rowBytes, imageBytes);
}

ImageBands wholeImages(std::span<const pqhost::Image> images) {
    return [images](int) { return ImageBand{images, 0}; };
}

SampleDepth sampleDepthOf(const OIIO::ImageSpec& spec) {
    if (spec.format == OIIO::TypeDesc::UINT8) return SampleDepth::k8;
    if (spec.format == OIIO::TypeDesc::UINT16)
        return spec.get_int_attribute("oiio:BitsPerSample") == 10 ? SampleDepth::k10
                                                                  : SampleDepth::k16;
    if (spec.format == OIIO::TypeDesc::HALF) return SampleDepth::kHalf;
    return SampleDepth::kFloat;
}

InputImageFile::InputImageFile(const std::filesystem::path& path, LayerWindow window,
                               const std::optional<std::string>& part)
    : path_(path), window_(window) {
    requireRegularInput(path);
    if (checkPngStructure(path) == PngKind::kAnimated) throw movieFailure(path);
    checkSgiStructure(path);
    checkClaimBeforeOpening(path);
    if (const std::optional<DpxHeader> dpx = checkDpxStructure(path))
        dpxOrientation_ = orientationOfDpxField(dpx->orientation);
    const bool greyPsd = checkPsdColourMode(path) == PsdColourMode::kGrey;

    sizeExrThreadPool(kExrThreadsByDefault);
    OIIO::ImageSpec config;
    config.attribute(kUnassociatedAlpha, 1);
    // Else the PSD reader gives a grey file's layers as RGB, only partly filled.
    if (greyPsd) config.attribute(kRawColour, 1);
    const auto scan = [&] {
        open(config);
        headers_.clear();
        for (int subimage = 0; in_->seek_subimage(subimage, 0); ++subimage) {
            headers_.push_back(in_->spec());
            if (greyPsd) nameGreyChannels(headers_.back());
            if (dpxOrientation_) headers_.back().attribute("Orientation", *dpxOrientation_);
        }
        // A failed seek past the last subimage leaves a message that tells nothing.
        (void)in_->geterror();
    };
    scan();
    // CMYK inks are read as the file stores them, where the reader would convert them to RGB.
    if (std::any_of(headers_.begin(), headers_.end(), storesInks)) {
        config.attribute(kRawColour, 1);
        scan();
    }
    // Its reader leaves the container's metadata chunks unread.
    if (std::string_view(in_->format_name()) == "webp" && !headers_.empty())
        describeWebpMetadata(path, headers_.front());
    if (part && !headers_.empty()) {
        const std::size_t chosen = chosenPart(path, headers_, *part);
        headers_ = {headers_[chosen]};
        subimages_ = {static_cast<int>(chosen)};
    } else {
        for (std::size_t i = 0; i < headers_.size(); ++i) subimages_.push_back(static_cast<int>(i));
    }
    for (const OIIO::ImageSpec& header : headers_) {
        checkReadable(path, header);
        checkLayer(path, layerWindow(header, window));
    }
    if (headers_.empty()) throw readFailure(path, "the file holds no image");
    checkClaimedSize(path, in_->format_name(), headers_);
    // Some readers (WebP's) cannot seek back once a seek past the last subimage failed: the
    // pixels are read through the file opened afresh.
    open(config);
}

// A DPX file is read through its stored order, its orientation field hidden from the reader.
void InputImageFile::open(const OIIO::ImageSpec& config) {
    in_.reset();
    if (!dpxOrientation_) {
        in_ = OIIO::ImageInput::open(path_.string(), &config);
    } else {
        stored_ = std::make_unique<DpxStoredOrder>(path_);
        OIIO::ImageSpec throughStored = config;
        OIIO::Filesystem::IOProxy* proxy = stored_.get();
        throughStored.attribute("oiio:ioproxy", OIIO::TypeDesc::PTR, &proxy);
        in_ = OIIO::ImageInput::open(path_.string(), &throughStored);
    }
    if (!in_) throw readFailure(path_, firstLine(OIIO::geterror()));
}

InputImageFile::~InputImageFile() = default;

std::string_view InputImageFile::format() const { return in_->format_name(); }

InputFile InputImageFile::read(std::optional<pqhost::Depth> depth, unsigned threads) {
    InputFile file;
    file.format = in_->format_name();
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        const int subimage = subimages_[i];
        if (!in_->seek_subimage(subimage, 0)) throw readFailure(path_, firstLine(in_->geterror()));
        const OIIO::ImageSpec& header = headers_[i];
        if (!sameImage(in_->spec(), header))
            throw readFailure(path_, "the file changed while it was read");
        file.parts.push_back(readPart(*in_, subimage, header, path_, depth, window_, threads));
        if (in_->seek_subimage(subimage, 1)) file.hasMipLevels = true;
    }
    (void)in_->geterror();
    return file;
}

InputFile readImageFile(const std::filesystem::path& path, std::optional<pqhost::Depth> depth) {
    return InputImageFile(path).read(depth);
}

void setExrThreads(unsigned threads) { sizeExrThreadPool(std::max(threads, 1u)); }

OIIO::ImageSpec readImageHeader(const std::filesystem::path& path,
                                const std::optional<std::string>& part) {
    requireRegularInput(path);
    (void)checkPsdColourMode(path);
    checkClaimBeforeOpening(path);
    const std::optional<DpxHeader> dpx = checkDpxStructure(path);
    sizeExrThreadPool(kExrThreadsByDefault);
    std::unique_ptr<OIIO::ImageInput> in = OIIO::ImageInput::open(path.string());
    if (!in) throw readFailure(path, firstLine(OIIO::geterror()));
    OIIO::ImageSpec spec = in->spec();
    if (part) {
        std::vector<OIIO::ImageSpec> subimages;
        for (int subimage = 0; in->seek_subimage(subimage, 0); ++subimage)
            subimages.push_back(in->spec());
        (void)in->geterror();  // the failed seek past the last
        spec = subimages.at(chosenPart(path, subimages, *part));
    }
    if (dpx) {
        // The sizes as stored, which its reader swaps where the lines run down the columns
        // (see dpx_orientation.h).
        const int orientation = orientationOfDpxField(dpx->orientation);
        if (swapsSides(orientation)) std::swap(spec.width, spec.height);
        spec.attribute("Orientation", orientation);
    }
    checkReadable(path, spec);
    return spec;
}

std::optional<OIIO::ImageSpec> readImageSpec(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;  // a FIFO would block
    try {
        // A damaged SGI header could have the reader allocate its fill, a BMP's its claim.
        checkSgiStructure(path);
        checkClaimBeforeOpening(path);
    } catch (const Failure&) {
        return std::nullopt;
    }
    std::unique_ptr<OIIO::ImageInput> in = OIIO::ImageInput::open(path.string());
    if (!in) {
        (void)OIIO::geterror();
        return std::nullopt;
    }
    return in->spec();
}

namespace {

// Whether the tool's own PNG writer (png_writer.h) writes the parts to `writer`, a path or a
// format's name: a PNG's one subimage at the depths the format holds; OpenImageIO's writer
// converts any other samples.
bool ownPng(const std::string& writer, std::span<const OutputPart> parts) {
    std::string extension =
        writer == "png" ? ".png" : std::filesystem::path(writer).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" && parts.size() == 1 &&
           (parts.front().spec.format == OIIO::TypeDesc::UINT8 ||
            parts.front().spec.format == OIIO::TypeDesc::UINT16);
}

// What a file is written as: its writer, by a path's extension or a format's name; the path
// the writer is opened with, which the proxy stands for; what messages call it; the name a DPX
// header records.
struct WrittenAs {
    std::string writer;
    std::string opened;
    std::string quoted;
    std::string fileName;
};

// Writes the parts as the subimages of one file through `proxy`, each band of rows as it is
// given, a format's fix-ups of the header included. Throws Failure, and whatever the bands do.
// Rows of a band as a TIFF subimage's samples of `type`, as OpenImageIO's writer converts
// the tool's samples.
template <typename Sample>
void fillTiffRows(const ImageBand& band, const OutputPart& part, OIIO::TypeDesc type, int top,
                  int rows, std::byte* samples, std::size_t rowBytes) {
    const auto width = static_cast<std::size_t>(part.spec.width);
    const std::size_t rowSamples = width * part.places.size();
    const OIIO::TypeDesc given = sampleType(depthOfSample<Sample>());
    std::vector<Sample> converted(rowSamples);
    for (int row = 0; row < rows; ++row) {
        std::byte* out = samples + rowBytes * static_cast<std::size_t>(row);
        Sample* host = given == type ? reinterpret_cast<Sample*>(out) : converted.data();
        hostToSamples(band.images, top + row - band.top, part.places, width, host);
        if (given != type &&
            !OIIO::convert_pixel_values(given, host, type, out, static_cast<int>(rowSamples)))
            throw std::logic_error("a sample type that OpenImageIO does not convert");
    }
}

// The subimages' blocks compressed on the parts' threads by our TIFF block writer, into the
// file OpenImageIO's writer wrote without them at `path`; and the carried XMP packet.
void writeTiffBlocks(const std::string& path, const std::string& quoted,
                     std::span<const OutputPart> parts, bool blocks, WriteProgress& progress) {
    TiffBlockWriter writer(path, quoted);
    for (std::size_t i = 0; blocks && i < parts.size(); ++i) {
        const OutputPart& part = parts[i];
        const OIIO::TypeDesc type = writer.select(static_cast<int>(i));
        ImageBand band = part.bands(0);
        if (band.images.empty()) throw std::logic_error("a subimage without host images");
        const auto rowsFrom = [&](int top) {
            if (!holdsRow(band, top)) band = part.bands(top);
            if (!holdsRow(band, top)) throw std::logic_error("a band without its row");
            return band.top + band.images.front().height();
        };
        const auto fill = [&](int top, int rows, std::byte* samples, std::size_t rowBytes) {
            switch (band.images.front().depth()) {
                case pqhost::Depth::k8:
                    fillTiffRows<std::uint8_t>(band, part, type, top, rows, samples, rowBytes);
                    break;
                case pqhost::Depth::k16:
                    fillTiffRows<std::uint16_t>(band, part, type, top, rows, samples, rowBytes);
                    break;
                case pqhost::Depth::kFloat:
                    fillTiffRows<float>(band, part, type, top, rows, samples, rowBytes);
                    break;
            }
        };
        writer.write(part.threads, rowsFrom, fill, [&](long rows) { progress.add(rows); });
    }
    if (!parts.empty() && parts.front().metadata.xmp) writer.setXmp(*parts.front().metadata.xmp);
    writer.finish();
}

void writeParts(CheckedWriteProxy& proxy, const WrittenAs& as, std::span<const OutputPart> parts,
                const RowsWritten& rowsWritten) {
    if (ownPng(as.writer, parts)) {
        WriteProgress progress{rowsWritten, 0, parts.front().spec.height};
        writePng(proxy, parts.front(), [&](long rows) { progress.add(rows); });
        if (const std::optional<std::string> failure = proxy.failure())
            throw Failure("cannot write " + as.quoted + ": " + *failure);
        return;
    }
    std::unique_ptr<OIIO::ImageOutput> out =
        createOutput(as.writer, parts.empty() ? CarriedMetadata{} : parts.front().metadata);
    // Every writer goes through the proxy, directly or by way of a file in memory.
    const OutputFormat* format = out ? knownFormat(out->format_name()) : nullptr;
    std::optional<MemoryFile> inMemory;
    if (format != nullptr && format->writtenInMemory) inMemory.emplace(as.quoted);
    if (!out || (!inMemory && !out->set_ioproxy(&proxy)))
        throw Failure("cannot write " + as.quoted + ": " + firstLine(OIIO::geterror()));
    // A failed write is the cause of whatever the writer reports after it.
    const auto fail = [&] {
        const std::optional<std::string> writeFailure = proxy.failure();
        return Failure("cannot write " + as.quoted + ": " +
                       (writeFailure ? *writeFailure : firstLine(out->geterror())));
    };
    std::vector<OIIO::ImageSpec> specs;
    for (const OutputPart& part : parts) {
        specs.push_back(part.spec);
        specs.back().attribute(kUnassociatedAlpha, 1);
        if (format != nullptr && format->stampsWritingTime && sourceDateTime() &&
            specs.back().find_attribute("DateTime") == nullptr)
            specs.back().attribute("DateTime", *sourceDateTime());
    }
    WriteProgress progress{rowsWritten};
    for (const OutputPart& part : parts) progress.total += part.spec.height;
    const std::string temp = inMemory ? inMemory->path() : as.opened;
    // A TIFF's directories are OpenImageIO's, its blocks ours where we store its layout.
    const bool tiff = inMemory && std::string_view(out->format_name()) == "tiff";
    const bool ownBlocks = tiff && std::all_of(specs.begin(), specs.end(), TiffBlockWriter::stores);
    if (!out->open(temp, static_cast<int>(specs.size()), specs.data())) throw fail();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && !out->open(temp, specs[i], OIIO::ImageOutput::AppendSubimage)) throw fail();
        if (ownBlocks) continue;
        const ImageBand first = parts[i].bands(0);
        if (first.images.empty()) throw std::logic_error("a subimage without host images");
        bool written = false;
        switch (first.images.front().depth()) {
            case pqhost::Depth::k8:
                written = writePixels<std::uint8_t>(*out, parts[i], first, progress);
                break;
            case pqhost::Depth::k16:
                written = writePixels<std::uint16_t>(*out, parts[i], first, progress);
                break;
            case pqhost::Depth::kFloat:
                written = writePixels<float>(*out, parts[i], first, progress);
                break;
        }
        if (!written) throw fail();
    }
    const bool closed = out->close();
    if (!closed) throw fail();
    if (tiff && (ownBlocks || (!parts.empty() && parts.front().metadata.xmp)))
        writeTiffBlocks(temp, as.quoted, parts, ownBlocks, progress);
    if (proxy.failure() || (inMemory && !inMemory->copyTo(proxy))) throw fail();
    if (format != nullptr && format->recordsFileName &&
        (!recordDpxFileName(proxy, as.fileName) ||
         !recordDpxOrientation(proxy, orientationOf(parts.front().spec))))
        throw Failure("cannot write " + as.quoted + ": " +
                      proxy.failure().value_or("its DPX header cannot be read back"));
}

}  // namespace

void writeImageFile(const std::filesystem::path& path, std::span<const OutputPart> parts,
                    const RowsWritten& rowsWritten) {
    sizeExrThreadPool(kExrThreadsByDefault);
    // The writer closes, in writeParts, before an unfinished file is removed.
    ReplacementFile file(path);
    CheckedWriteProxy proxy(file.fd());
    writeParts(
        proxy,
        {path.string(), file.tempPath().string(), quotedPath(path), path.filename().string()},
        parts, rowsWritten);
    file.commit();
}

void writeImageToStandardOutput(std::string_view format, std::span<const OutputPart> parts,
                                const RowsWritten& rowsWritten) {
    sizeExrThreadPool(kExrThreadsByDefault);
    const std::string name = "standard output";
    MemoryFile whole(name);
    CheckedWriteProxy proxy(whole.fd());
    writeParts(proxy, {std::string(format), whole.path(), name, ""}, parts, rowsWritten);
    if (const int error = whole.writeAll(STDOUT_FILENO); error != 0)
        throw Failure("cannot write " + name + ": " + std::generic_category().message(error));
}

void writeImageFile(const std::filesystem::path& path, const pqhost::Image& image) {
    OutputPart part{OIIO::ImageSpec(image.width(), image.height(), 4, sampleType(image.depth())),
                    {{0, PixelChannel::kRed},
                     {0, PixelChannel::kGreen},
                     {0, PixelChannel::kBlue},
                     {0, PixelChannel::kAlpha}},
                    wholeImages(std::span<const pqhost::Image>(&image, 1))};
    writeImageFile(path, std::span<const OutputPart>(&part, 1));
}

}  // namespace cli
