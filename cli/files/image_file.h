// Reading and writing image files with OpenImageIO. Pixel values pass as the file stores them:
// alpha is never premultiplied or unpremultiplied, in either direction. Scanline and tiled
// files alike, every subimage and every channel.
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/sample_depth.h"
#include "base/tool_image.h"
#include "files/carried_metadata.h"
#include "files/channel_mapping.h"
#include "files/dpx_orientation.h"
#include "files/layer_window.h"
#include "files/png_chunks.h"

namespace cli {

// OpenEXR compresses and decompresses a file's blocks of rows on one pool for the whole
// process, with two line buffers per pool thread in each open file. A single large frame
// wants a thread per core; a sequence keeps the cores busy with frames, and four threads each
// encode as fast in far less memory. The pool is sized by the first of setExrThreads or any
// file opened, to kExrThreadsByDefault in the latter case; later calls change nothing.
constexpr unsigned kExrThreadsByDefault = 4;
void setExrThreads(unsigned threads);

// Files are read and written a strip of rows at a time, so that only one full-size copy of a
// large image is ever held: the rows of each strip of a subimage of `spec` in `format`
// (OpenImageIO's name), whose rows hold `rowBytes` in the tool's samples, for host images of
// `imageBytes`. With a pool of a thread per core, an OpenEXR file's strips hold one, two or up
// to four of its blocks of 16 rows for every thread, so that all of them work at once and none
// is left with a last block alone: as many as stay within an eighth of the host images, so
// that a strip adds little to a frame's peak. A tiled file's strips are whole rows of tiles.
int stripRows(const OIIO::ImageSpec& spec, std::string_view format, std::size_t rowBytes,
              std::size_t imageBytes);

// The depth a file stores its samples at; sample types other than 8 and 16-bit integers and
// half floats count as 32-bit float.
SampleDepth sampleDepthOf(const OIIO::ImageSpec& spec);

// One subimage of an input file, in the host images its channels render as.
struct InputPart {
    OIIO::ImageSpec spec;  // as the file describes the subimage
    ChannelPlan plan;
    SampleDepth fileDepth = SampleDepth::k8;
    PixelRect layer;                    // the window the images hold, in the file's pixels
    bool turnedUpright = false;         // the images are as shown, the orientation applied
    std::vector<pqhost::Image> images;  // the plan's host images, rows packed
};

struct InputFile {
    std::string format;  // OpenImageIO's name of the file's format: "png", "openexr", ...
    std::vector<InputPart> parts;
    bool hasMipLevels = false;  // only each subimage's full-resolution level was read
};

// An input file opened and every subimage's header checked, before any pixel is held: the
// caller decides from the headers (what the output holds, the memory the frame takes), then
// reads. Throws Failure for a missing, unreadable, truncated or non-image file, for a movie, for
// deep and volume images, and for a file too small for the pixels its header claims.
class InputImageFile {
public:
    // Each subimage is read as its window `window`, the layer that is tiled; with `part`, the
    // one subimage it names (part_choice.h), as if the file held no other.
    explicit InputImageFile(const std::filesystem::path& path,
                            LayerWindow window = LayerWindow::kDisplay,
                            const std::optional<std::string>& part = std::nullopt);
    ~InputImageFile();
    InputImageFile(const InputImageFile&) = delete;
    InputImageFile& operator=(const InputImageFile&) = delete;

    std::string_view format() const;  // OpenImageIO's name of the format: "png", "openexr", ...
    std::span<const OIIO::ImageSpec> subimages() const { return headers_; }

    // Reads every subimage at `depth` (default: each one's defaultRenderDepth), every pixel
    // of it decoded, a TIFF's blocks on up to `threads` threads (0: one per core). Throws
    // Failure, also for a file whose pixels do not decode whole.
    InputFile read(std::optional<pqhost::Depth> depth, unsigned threads = 0);

private:
    void open(const OIIO::ImageSpec& config);

    std::filesystem::path path_;
    LayerWindow window_;
    std::optional<int> dpxOrientation_;       // a DPX file's, read through stored_
    std::unique_ptr<DpxStoredOrder> stored_;  // what in_ reads a DPX file through
    std::unique_ptr<OIIO::ImageInput> in_;
    std::vector<OIIO::ImageSpec> headers_;
    std::vector<int> subimages_;  // the file's number of each of headers_
};

// Opens a file and reads it at once.
InputFile readImageFile(const std::filesystem::path& path, std::optional<pqhost::Depth> depth);

// The description of a file's first subimage, or of the one `part` names, without its
// pixels. Throws Failure for a file that is missing or not a regular file, that does not open
// as an image, that holds no such part, and for a subimage that InputImageFile refuses from
// its header.
OIIO::ImageSpec readImageHeader(const std::filesystem::path& path,
                                const std::optional<std::string>& part = std::nullopt);

// The description of a file's first subimage, without its pixels; nothing when the file
// cannot be opened as an image.
std::optional<OIIO::ImageSpec> readImageSpec(const std::filesystem::path& path);

// Rows of a subimage's host images, as the writer takes them.
struct ImageBand {
    std::span<const pqhost::Image> images;  // one depth and height, each spec.width wide
    int top = 0;                            // the subimage's row that is their first
};

// The band that holds a row of the subimage, asked for the rows from the top down: a band
// given before is not read again once another is asked for.
using ImageBands = std::function<ImageBand(int row)>;

// Host images of the whole subimage, as one band.
ImageBands wholeImages(std::span<const pqhost::Image> images);

// One subimage to write: each channel of `spec` taken from a host image.
struct OutputPart {
    OIIO::ImageSpec spec;              // as the file will describe it; tiled if tile_width
    std::vector<ChannelPlace> places;  // one per channel of spec
    ImageBands bands;                  // the host images, spec.height rows in all
    CarriedMetadata metadata;          // the input's, as it stores it (a first subimage's)
    // A PNG input's chunks, written as they are; none: made from the image header's attributes and
    // the metadata.
    std::optional<PngMetadata> pngChunks;
    unsigned threads = 0;  // that compress a TIFF's strips or tiles; 0: one per core
};

// The rows of each strip in which writeImageFile hands a subimage of `spec` to the encoder of
// `format` (OpenImageIO's name), with `channels` channels from `images` host images at `depth`
// (stripRows of those samples): bands of a multiple of them are written strip by strip as the
// whole subimage is.
int writtenStripRows(const OIIO::ImageSpec& spec, std::string_view format, std::size_t channels,
                     pqhost::Depth depth, std::size_t images);

// Hears the rows handed to the file's encoder, of all its subimages' rows.
using RowsWritten = std::function<void(long done, long total)>;

// Writes the parts as the subimages of one file, each band of rows as it is given. The file
// appears complete or not at all; an existing file is replaced only once the new one is
// written. Throws Failure, and whatever a part's bands throw.
void writeImageFile(const std::filesystem::path& path, std::span<const OutputPart> parts,
                    const RowsWritten& rowsWritten = {});

// Writes the parts as writeImageFile does in the format OpenImageIO names `format` ("png"),
// into memory, then to standard output once whole. Throws Failure.
void writeImageToStandardOutput(std::string_view format, std::span<const OutputPart> parts,
                                const RowsWritten& rowsWritten = {});

// Writes one image as RGBA at its own depth (8, 16-bit or float).
void writeImageFile(const std::filesystem::path& path, const pqhost::Image& image);

}  // namespace cli
