/*
 * Decodes the strips or tiles of one TIFF subimage on several threads, either to hand out their
 * rows or only to find out whether each block is whole. The constructor reads the layout once
 * through a handle of its own. decode() and check() then give onThreads a job for each band or
 * block, and each worker opens its own handle, because a libtiff handle holds a file position and
 * codec state. Both jobs end in decodeBlock, which turns a failure into a message naming the
 * block. The layout is only read by then, so the workers share it without locks.
 */
#include "files/tiff_blocks.h"

#include <libdeflate.h>
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/cli_error.h"
#include "base/thread_room.h"

namespace cli {
namespace {

// libtiff's first error on a handle, which says what is wrong with the block it was decoding.
int keepFirstError(TIFF* tif, void* userData, const char* module, const char* format,
                   va_list args) {
    auto& error = *static_cast<std::string*>(userData);
    // While a message is held, later ones are dropped; takeError() makes room again.
    if (!error.empty()) return 1;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    // Some codecs name the file where others name themselves: the message names it already.
    const bool named = module == nullptr || *module == '\0' ||
                       (tif != nullptr && std::strcmp(module, TIFFFileName(tif)) == 0);
    if (!named) error.append(module).append(": ");
    error.append(text);
    return 1;  // handled: nothing printed
}

// Warnings (a strip without its end code, an unknown tag) leave the pixels whole.
int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

Failure readFailure(const std::filesystem::path& path, const std::string& why) {
    return Failure("cannot read " + quotedPath(path) + ": " + why);
}

}  // namespace

// One handle on the file, at the subimage, with its own error text.
class TiffBlocks::Handle {
public:
    Handle(const std::filesystem::path& path, int subimage) {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, keepFirstError, &error_);
        TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
        tif_ = TIFFOpenExt(
            path.c_str(), "rm",
            options);  // read, not mapped: a mapped file counts whole in the frame's memory
        TIFFOpenOptionsFree(options);
        if (tif_ == nullptr) throw readFailure(path, "libtiff cannot open it: " + takeError());
        if (TIFFSetDirectory(tif_, static_cast<tdir_t>(subimage)) == 0)
            throw readFailure(path, "libtiff cannot read its subimage " + std::to_string(subimage) +
                                        ": " + takeError());
    }
    ~Handle() {
        if (tif_ != nullptr) TIFFClose(tif_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    TIFF* get() const { return tif_; }
    // Clears the text as well, because a worker's handle may go on to another block after a
    // failure and must not report the old message for it.
    std::string takeError() {
        std::string error = error_.empty() ? std::string("unknown error") : error_;
        error_.clear();
        return error;
    }

private:
    std::string error_;  // before tif_, which reports into it
    TIFF* tif_ = nullptr;
};

namespace {

// Both codes stand for the same zlib stream, so one check serves the two.
bool deflated(std::uint16_t compression) {
    return compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE;
}

// Whether a Deflate block's stream runs to its end with its Adler-32 check value right:
// libtiff stops inflating once it has the block's rows, before the check, so damage that
// still inflates (in a stored run, say) would pass unseen. A stream that inflates to more
// than a whole block is damaged too. `raw` and `out` are scratch.
bool deflateStreamWhole(TIFF* tif, bool tiled, unsigned block, std::size_t blockBytes,
                        std::vector<std::byte>& raw, std::vector<std::byte>& out) {
    const std::uint64_t size = TIFFGetStrileByteCount(tif, block);
    raw.resize(static_cast<std::size_t>(size));
    const tmsize_t got =
        tiled ? TIFFReadRawTile(tif, block, raw.data(), static_cast<tmsize_t>(size))
              : TIFFReadRawStrip(tif, block, raw.data(), static_cast<tmsize_t>(size));
    // Fewer bytes than the directory states count as damage, just as a failed read does.
    if (got < 0 || static_cast<std::uint64_t>(got) != size) return false;
    // Room for exactly one whole block: a stream that yields more runs out of space, which
    // libdeflate reports as something other than success.
    out.resize(blockBytes);
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>
        inflater(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    // A lack of memory says nothing about the file, so it is not returned as damage.
    if (!inflater) throw std::bad_alloc();
    // Passing this pointer is what allows a shorter result, as the last strip may give: with a
    // null pointer libdeflate would demand that `out` be filled exactly. The count itself is not
    // used.
    std::size_t inflated = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(
        inflater.get(), raw.data(), raw.size(), out.data(), out.size(), &inflated);
    return result == LIBDEFLATE_SUCCESS;
}

// The variadic call writes through &value unchecked, so T has to match the tag's own type.
template <typename T>
T field(TIFF* tif, ttag_t tag, T fallback) {
    T value = fallback;
    return TIFFGetFieldDefaulted(tif, tag, &value) == 1 ? value : fallback;
}

}  // namespace

// Each thread's buffers, kept from block to block.
struct TiffBlocks::Scratch {
    std::vector<std::byte> rows;      // a band of decoded rows
    std::vector<std::byte> tile;      // a decoded tile, or a block checked
    std::vector<std::byte> raw;       // a block's stored bytes
    std::vector<std::byte> inflated;  // and inflated again, to check them
};

namespace {

using Handle = TiffBlocks::Handle;

// Runs `work(handle, block)` for blocks 0 to `blocks` on `workers` threads, each with a
// handle of its own, blocks taken in order. A failure stops the blocks after it; the first
// block that failed is the one reported, whatever the threads' timing.
void onThreads(const std::filesystem::path& path, int subimage, unsigned workers, unsigned blocks,
               const std::function<void(Handle&, unsigned, TiffBlocks::Scratch&)>& work) {
    // Blocks are handed out in rising order, so when one fails all those below it have already
    // been taken.
    std::atomic<unsigned> next{0};
    // The first block not to be worked on any more. Lowering it to a failed block still lets the
    // blocks below run: if 7 fails while 5 is being decoded, 5 carries on, and should it fail too,
    // its message replaces that of 7.
    std::atomic<unsigned> stopAt{blocks};
    std::mutex failureLock;
    std::exception_ptr failure;
    unsigned failedBlock = blocks;
    const auto run = [&] {
        // Lives as long as the worker, so that its buffers are grown once and used for block after
        // block.
        TiffBlocks::Scratch scratch;
        try {
            Handle handle(path, subimage);
            // The number is taken first and then compared, so a worker that took a block before
            // another one failed still decodes it if it lies below the failure.
            for (unsigned block = next++; block < stopAt.load(); block = next++) {
                try {
                    work(handle, block, scratch);
                } catch (...) {
                    // The lock keeps failedBlock, failure and stopAt in step when two blocks fail
                    // at once.
                    const std::lock_guard<std::mutex> lock(failureLock);
                    if (block < failedBlock) {
                        failedBlock = block;
                        failure = std::current_exception();
                        stopAt = block;
                    }
                }
            }
        } catch (...) {  // the handle did not open
            // Failing to open belongs to no block, so it does not displace a failure already held.
            // A limit of 0 keeps the other workers from taking further blocks.
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
            stopAt = 0;
        }
    };
    // The worker's index is not needed, as each run makes its own handle and scratch.
    runOnThreads(workers, [&run](unsigned) { run(); });
    if (failure) std::rethrow_exception(failure);
}

// `threads` 0: one per core.
unsigned workersFor(unsigned threads, unsigned blocks) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // No more workers than blocks, since each one costs an open file and a set of buffers.
    return std::max(1u, std::min(threads, blocks));
}

}  // namespace

// This handle serves only to read the layout and is closed when the constructor ends.
TiffBlocks::TiffBlocks(const std::filesystem::path& path, int subimage)
    : path_(path), subimage_(subimage) {
    Handle handle(path, subimage);
    TIFF* tif = handle.get();
    tiled_ = TIFFIsTiled(tif) != 0;
    width_ = static_cast<int>(field<std::uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0));
    height_ = static_cast<int>(field<std::uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0));
    const auto channels = field<std::uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    channels_ = channels;
    bitsPerSample_ = field<std::uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
    const auto planes = field<std::uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const auto photometric = field<std::uint16_t>(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    const auto compression = field<std::uint16_t>(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    deflated_ = deflated(compression);
    // True where libtiff's decoded bytes already are the pixels in order: one plane, no palette to
    // look up, no inverted grey, and samples of whole bytes.
    rowsAsRead_ = planes == PLANARCONFIG_CONTIG &&
                  (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_RGB) &&
                  (bitsPerSample_ == 8 || bitsPerSample_ == 16 || bitsPerSample_ == 32) &&
                  compression != COMPRESSION_OJPEG;
    // Holds only for the layouts that rowsAsRead_ admits: a 12-bit sample would count as 12 / 8 =
    // 1 byte. So decode() is for files that passed rowsAsRead(), while check() goes by blockBytes_
    // and takes the others too.
    rowBytes_ = static_cast<std::size_t>(width_) * channels * (bitsPerSample_ / 8u);
    if (tiled_) {
        tileWidth_ = static_cast<int>(field<std::uint32_t>(tif, TIFFTAG_TILEWIDTH, 0));
        bandRows_ = static_cast<int>(field<std::uint32_t>(tif, TIFFTAG_TILELENGTH, 0));
        // For separate planes libtiff counts the blocks of every plane, so check() reaches them
        // all.
        blocks_ = TIFFNumberOfTiles(tif);
        blockBytes_ = static_cast<std::size_t>(std::max<tmsize_t>(TIFFTileSize(tif), 0));
    } else {
        const auto perStrip = field<std::uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, 0);
        // A strip may claim more rows than the image has, up to 4294967295, which would not fit an
        // int: 480 rows make it 480. A value of 0 is taken as 1, to keep the division in decode()
        // valid.
        bandRows_ = static_cast<int>(std::min<std::uint32_t>(
            perStrip == 0 ? 1 : perStrip, static_cast<std::uint32_t>(std::max(height_, 1))));
        blocks_ = TIFFNumberOfStrips(tif);
        blockBytes_ = static_cast<std::size_t>(std::max<tmsize_t>(TIFFStripSize(tif), 0));
    }
    // decode() divides by width_ and bandRows_ and steps by tileWidth_, so none may be 0. A size
    // too large for an int has turned negative above and is refused here as well.
    if (width_ < 1 || height_ < 1 || bandRows_ < 1 || (tiled_ && tileWidth_ < 1) || blocks_ == 0 ||
        blockBytes_ == 0)
        throw readFailure(
            path, "libtiff finds no strips or tiles in its subimage " + std::to_string(subimage));
}

// Compares the shape the caller expects with the file's. Only the size of a sample is compared,
// not whether it is an integer or a float, so the caller has to know the type.
bool TiffBlocks::rowsAsRead(int width, int height, int channels, std::size_t sampleBytes) const {
    return rowsAsRead_ && width == width_ && height == height_ && channels == channels_ &&
           sampleBytes * 8 == bitsPerSample_;
}

// `take` is called on the worker threads, several at once and in no fixed order of rows. The rows
// it gets lie in the worker's scratch buffer, which the next band overwrites, so it must be done
// with them when it returns.
void TiffBlocks::decode(unsigned threads, std::size_t bytesInFlight,
                        const TiffRowsTaker& take) const {
    // Rounded up for a short last band: 200 rows in bands of 64 give 263 / 64 = 4, the last with 8
    // rows.
    const auto bands = static_cast<unsigned>((height_ + bandRows_ - 1) / bandRows_);
    const std::size_t bandBytes = rowBytes_ * static_cast<std::size_t>(bandRows_);
    // How many decoded bands fit the budget: 100 MB with bands of 30 MB allows 3 workers. At least
    // one runs even if a single band exceeds it, and the workers' tile and checking buffers are
    // not counted.
    const auto fit = static_cast<unsigned>(
        std::clamp<std::size_t>(bytesInFlight / std::max<std::size_t>(bandBytes, 1), 1, bands));
    const std::size_t pixelBytes = rowBytes_ / static_cast<std::size_t>(width_);
    const auto work = [&](Handle& handle, unsigned band, Scratch& scratch) {
        const int top = static_cast<int>(band) * bandRows_;
        const int rows = std::min(bandRows_, height_ - top);
        const std::size_t bytes = rowBytes_ * static_cast<std::size_t>(rows);
        if (!tiled_) {
            // With a single plane a strip is a band, so the band number is the strip number and
            // the rows need no copying.
            scratch.rows.resize(bytes);
            decodeBlock(handle, band, scratch, scratch.rows.data(), bytes,
                        BlockPlace{top, rows, 0, width_});
            take({top, rows, scratch.rows.data(), rowBytes_});
            return;
        }
        // A row of tiles, each cropped to the image.
        scratch.rows.resize(bytes);
        // A tile decodes to its full size even at the image's edge, so it needs a buffer apart
        // from the cropped rows.
        scratch.tile.resize(blockBytes_);
        const std::size_t tileRowBytes = pixelBytes * static_cast<std::size_t>(tileWidth_);
        for (int left = 0; left < width_; left += tileWidth_) {
            const int columns = std::min(tileWidth_, width_ - left);
            // Gives the tile's number from a pixel inside it: with a width of 1000 and tiles of
            // 256 by 64, left 512 and top 64 lie in tile 1 * 4 + 2 = 6.
            const ttile_t tile = TIFFComputeTile(handle.get(), static_cast<std::uint32_t>(left),
                                                 static_cast<std::uint32_t>(top), 0, 0);
            decodeBlock(handle, tile, scratch, scratch.tile.data(), blockBytes_,
                        BlockPlace{top, rows, left, columns});
            // The last of those columns starts at 768 and shows 232 pixels; its other 24 are
            // padding and are dropped. Rows below the image are dropped by the loop's bound.
            const std::size_t shown = pixelBytes * static_cast<std::size_t>(columns);
            for (int row = 0; row < rows; ++row)
                std::copy_n(scratch.tile.data() + tileRowBytes * static_cast<std::size_t>(row),
                            shown,
                            scratch.rows.data() + rowBytes_ * static_cast<std::size_t>(row) +
                                pixelBytes * static_cast<std::size_t>(left));
        }
        take({top, rows, scratch.rows.data(), rowBytes_});
    };
    onThreads(path_, subimage_, std::min(workersFor(threads, bands), fit), bands, work);
}

void TiffBlocks::check(unsigned threads) const {
    // Goes block by block, as nothing has to be put together into rows. The 0 tells decodeBlock to
    // accept any decoded length, since the last strip may be shorter, and without a place the
    // message gives the block's number alone.
    onThreads(path_, subimage_, workersFor(threads, blocks_), blocks_,
              [&](Handle& handle, unsigned block, Scratch& scratch) {
                  scratch.tile.resize(blockBytes_);
                  decodeBlock(handle, block, scratch, scratch.tile.data(), 0, std::nullopt);
              });
}

// `out` must have room for `bytes`, or for a whole block when `bytes` is 0. With a count given, a
// block that decodes to fewer bytes is an error, so that stale bytes in the buffer do not pass for
// pixels.
void TiffBlocks::decodeBlock(Handle& handle, unsigned block, Scratch& scratch, std::byte* out,
                             std::size_t bytes, const std::optional<BlockPlace>& place) const {
    TIFF* tif = handle.get();
    const auto size = static_cast<tmsize_t>(bytes == 0 ? blockBytes_ : bytes);
    const tmsize_t got = tiled_ ? TIFFReadEncodedTile(tif, block, out, size)
                                : TIFFReadEncodedStrip(tif, block, out, size);
    std::string why;
    // libtiff's own message comes first, as it says most. The Deflate check comes last because it
    // reads and inflates the block a second time, which is of use only once the block has decoded.
    if (got < 0)
        why = handle.takeError();
    else if (bytes != 0 && static_cast<std::size_t>(got) != bytes)
        why =
            "it decodes to " + std::to_string(got) + " of its " + std::to_string(bytes) + " bytes";
    else if (deflated_ &&
             !deflateStreamWhole(tif, tiled_, block, blockBytes_, scratch.raw, scratch.inflated))
        why =
            "its Deflate data are damaged (they do not inflate to the block with their check "
            "value)";
    if (why.empty()) return;
    std::string what = subimage_ > 0 ? "subimage " + std::to_string(subimage_) + ", " : "";
    what.append(tiled_ ? "tile " : "strip ").append(std::to_string(block));
    if (place) {
        what.append(" (rows ").append(std::to_string(place->top)).append(" to ");
        // The ranges include their last row and column: top 64 with 64 rows reads "rows 64 to
        // 127".
        what.append(std::to_string(place->top + place->rows - 1));
        if (tiled_) {
            what.append(", columns ").append(std::to_string(place->left)).append(" to ");
            what.append(std::to_string(place->left + place->columns - 1));
        }
        what.append(")");
    }
    throw readFailure(path_, what.append(" does not decode: ").append(why));
}

}  // namespace cli
