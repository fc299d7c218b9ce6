/*
 * Fills in the pixel blocks of TIFF directories that already exist, compressing several at once
 * while the calling thread alone writes to the file. write() asks for ready rows, lets worker
 * threads fill and compress them a band at a time, then stores the compressed bytes raw in block
 * order. Each block is compressed by running libtiff on a one-strip TIFF in memory. select() must
 * come before write(), since it moves the handle to a directory and loads the layout that write()
 * works from. libtiff's messages arrive through callbacks into an error string, which the thrown
 * Failure then quotes.
 */
#include "files/tiff_block_writer.h"

#include <malloc.h>
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/cli_error.h"
#include "base/thread_room.h"

namespace cli {
namespace {

// The first message is kept because later ones often only follow from it. Returning 1 tells
// libtiff that the error is dealt with, so its global handler prints nothing. vsnprintf cuts a
// message at 511 characters.
int keepFirstError(TIFF*, void* userData, const char* module, const char* format, va_list args) {
    auto& error = *static_cast<std::string*>(userData);
    if (!error.empty()) return 1;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (module != nullptr && *module != '\0') error.append(module).append(": ");
    error.append(text);
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff copies the handlers out of the options when it opens a file, so callers free the options
// straight after the open. `error` itself must outlive the TIFF handle, which goes on reporting
// into it until it is closed.
TIFFOpenOptions* handlerOptions(std::string& error) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, keepFirstError, &error);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
    return options;
}

// A file in memory for one block's scratch handle.
struct Scratch {
    std::vector<std::byte> bytes;
    toff_t at = 0;
};

// Gives no bytes, as at the end of a file: compressBlock takes the result straight from
// Scratch::bytes instead of reading it back.
tmsize_t scratchRead(thandle_t, void*, tmsize_t) { return 0; }
// The buffer grows only when a write passes its end, so a seek back to patch the header overwrites
// in place. With 108 bytes held, 4 bytes written at 4 leave the size at 108, while 50 written at
// 108 make it 158.
tmsize_t scratchWrite(thandle_t handle, void* data, tmsize_t size) {
    auto& scratch = *static_cast<Scratch*>(handle);
    const auto n = static_cast<std::size_t>(size);
    if (scratch.at + n > scratch.bytes.size()) scratch.bytes.resize(scratch.at + n);
    std::memcpy(scratch.bytes.data() + scratch.at, data, n);
    scratch.at += n;
    return size;
}
// A position past the end is allowed; the next write's resize fills the gap with zeros. toff_t is
// unsigned, so a negative offset arrives wrapped round and the addition wraps it back to the right
// place.
toff_t scratchSeek(thandle_t handle, toff_t offset, int whence) {
    auto& scratch = *static_cast<Scratch*>(handle);
    if (whence == SEEK_SET) scratch.at = offset;
    if (whence == SEEK_CUR) scratch.at += offset;
    if (whence == SEEK_END) scratch.at = scratch.bytes.size() + offset;
    return scratch.at;
}
// Nothing is released here: the bytes belong to the CompressedBlock and are still needed after
// TIFFClose.
int scratchClose(thandle_t) { return 0; }
toff_t scratchSize(thandle_t handle) { return static_cast<Scratch*>(handle)->bytes.size(); }

// What libtiff's codecs need to know of a subimage's blocks.
struct Coding {
    std::uint16_t bitsPerSample = 8;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t predictor = PREDICTOR_NONE;
};

// One block compressed on its own: a TIFF of that block alone written in memory, whose
// block's bytes are those libtiff writes for it in any file. `samples` are the block's rows,
// which libtiff's encoders may change (the predictor's differences).
struct CompressedBlock {
    // The whole small TIFF, with its header and directory around the compressed strip; `offset`
    // and `size` mark the part that write() stores.
    Scratch file;
    std::size_t offset = 0;
    std::size_t size = 0;
};

// Into `block`, whose memory is kept from block to block: a frame's threads that let go of
// theirs would each leave the allocator holding as much.
void compressBlock(const Coding& coding, std::uint32_t width, std::uint32_t rows,
                   std::byte* samples, std::size_t bytes, CompressedBlock& block) {
    // clear() leaves the capacity in place. The position has to go back to 0 with it, or the next
    // TIFF would begin behind a gap.
    block.file.bytes.clear();
    block.file.at = 0;
    // Room for a block that its coding enlarges, as LZW does noise, without growing it.
    block.file.bytes.reserve(bytes + bytes / 4 + 4096);
    std::string error;
    TIFFOpenOptions* options = handlerOptions(error);
    TIFF* tif = TIFFClientOpenExt("block", "w", &block.file, scratchRead, scratchWrite, scratchSeek,
                                  scratchClose, scratchSize, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    if (tif == nullptr) throw Failure("libtiff cannot compress a block: " + error);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, rows);
    // As many rows per strip as the image has makes the image exactly one strip, number 0. A tile
    // is compressed in the same way, as a strip of the tile's width and height.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, coding.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, coding.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, coding.sampleFormat);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, coding.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, coding.compression);
    // The predictor is a tag of the LZW and Deflate codecs, known to libtiff only once the
    // compression is set, so it has to follow TIFFTAG_COMPRESSION.
    if (coding.predictor != PREDICTOR_NONE) TIFFSetField(tif, TIFFTAG_PREDICTOR, coding.predictor);
    // The outcome is kept for later instead of thrown here, so that the handle is closed first on
    // either path.
    const bool written = TIFFWriteEncodedStrip(tif, 0, samples, static_cast<tmsize_t>(bytes)) >= 0;
    // Both values live in the handle's directory and have to be read before TIFFClose frees it.
    block.offset = static_cast<std::size_t>(TIFFGetStrileOffset(tif, 0));
    block.size = static_cast<std::size_t>(TIFFGetStrileByteCount(tif, 0));
    TIFFClose(tif);
    // write() forms a pointer from `offset` without a further test, so an extent outside the
    // buffer has to be refused here.
    if (!written || block.offset + block.size > block.file.bytes.size())
        throw Failure("libtiff cannot compress a block: " +
                      (error.empty() ? std::string("unknown error") : error));
}

// T must be the exact type that libtiff stores for the tag, as the call is variadic and the
// compiler cannot check it: 16 bits for BITSPERSAMPLE, 32 for IMAGEWIDTH. The fallback is returned
// where the tag is neither set nor has a default.
template <typename T>
T field(TIFF* tif, ttag_t tag, T fallback) {
    T value = fallback;
    return TIFFGetFieldDefaulted(tif, tag, &value) == 1 ? value : fallback;
}

// Each of these codes a block with nothing from outside it, unlike JPEG, whose tables may sit in
// the directory. That is what lets a block compressed in a scratch file be stored in another.
bool storedCompression(std::uint16_t compression) {
    return compression == COMPRESSION_NONE || compression == COMPRESSION_LZW ||
           compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE ||
           compression == COMPRESSION_PACKBITS;
}

}  // namespace

// Owns the libtiff handle on the output, together with the layout that select() last read from it.
class TiffBlockWriter::Handle {
public:
    explicit Handle(const std::string& path) {
        TIFFOpenOptions* options = handlerOptions(error);
        // "r+" opens the file for update, keeping the directories it has, and "m" turns memory
        // mapping off. A failed open leaves `tif` null for the writer's constructor to report.
        tif = TIFFOpenExt(path.c_str(), "r+m", options);
        TIFFOpenOptionsFree(options);
    }
    ~Handle() {
        if (tif != nullptr) TIFFClose(tif);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Emptying the text lets the next failure be recorded, since keepFirstError passes over
    // everything while it holds a message.
    std::string takeError() {
        std::string taken = error.empty() ? std::string("unknown error") : error;
        error.clear();
        return taken;
    }

    std::string error;  // before tif, which reports into it
    TIFF* tif = nullptr;
    Coding coding;
    bool tiled = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t blockWidth = 0;  // the tiles', or the image's
    std::uint32_t blockRows = 0;   // rows per strip, or the tiles' height
};

// Must admit no more than select() accepts, which treats any other layout as a programming error.
// A spec that names no compression counts as zip. A bit depth of 0 means that none was asked for;
// UINT16 with 12 bits is refused, as 12 is not 2 * 8.
bool TiffBlockWriter::stores(const OIIO::ImageSpec& spec) {
    const std::string compression = spec.decode_compression_metadata("zip").first;
    const bool storedFormat =
        spec.format == OIIO::TypeDesc::UINT8 || spec.format == OIIO::TypeDesc::UINT16 ||
        spec.format == OIIO::TypeDesc::HALF || spec.format == OIIO::TypeDesc::FLOAT;
    const int bits = spec.get_int_attribute("oiio:BitsPerSample", 0);
    const std::string colour = spec.get_string_attribute("oiio:ColorSpace");
    const std::string planes =
        spec.get_string_attribute("planarconfig", spec.get_string_attribute("tiff:planarconfig"));
    return spec.channelformats.empty() && storedFormat &&
           (bits == 0 || bits == static_cast<int>(spec.format.size() * 8)) &&
           (compression == "none" || compression == "lzw" || compression == "zip" ||
            compression == "packbits") &&
           spec.get_string_attribute("tiff:ColorSpace").empty() && colour != "CMYK" &&
           colour != "YCbCr" && colour != "CIELAB" && colour != "ICCLAB" && colour != "ITULAB" &&
           colour != "LOGL" && colour != "LOGLUV" && planes != "separate";
}

TiffBlockWriter::TiffBlockWriter(const std::string& path, std::string quoted)
    : quoted_(std::move(quoted)), handle_(std::make_unique<Handle>(path)) {
    // Thrown here because Handle does not know the output's name for messages.
    if (handle_->tif == nullptr)
        throw Failure("cannot write " + quoted_ +
                      ": libtiff cannot reopen it: " + handle_->takeError());
}

// Defined where Handle is complete, as unique_ptr needs in order to delete it.
TiffBlockWriter::~TiffBlockWriter() = default;

// The layout is read back from the directory, so the blocks are compressed as the file itself
// describes them. Failure stands for a directory that cannot be reached; logic_error for one that
// the caller should have kept away by asking stores().
OIIO::TypeDesc TiffBlockWriter::select(int subimage) {
    Handle& h = *handle_;
    if (TIFFSetDirectory(h.tif, static_cast<tdir_t>(subimage)) == 0)
        throw Failure("cannot write " + quoted_ + ": libtiff cannot read back its subimage " +
                      std::to_string(subimage) + ": " + h.takeError());
    TIFF* tif = h.tif;
    h.coding.bitsPerSample = field<std::uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
    h.coding.samplesPerPixel = field<std::uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    h.coding.sampleFormat = field<std::uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    h.coding.photometric = field<std::uint16_t>(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    h.coding.compression = field<std::uint16_t>(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    h.coding.predictor = field<std::uint16_t>(tif, TIFFTAG_PREDICTOR, PREDICTOR_NONE);
    h.tiled = TIFFIsTiled(tif) != 0;
    h.width = field<std::uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0);
    h.height = field<std::uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0);
    h.blockWidth = h.tiled ? field<std::uint32_t>(tif, TIFFTAG_TILEWIDTH, 0) : h.width;
    // A strip may be declared taller than the image, up to 4294967295 rows, which as an int in
    // write() would be -1. For 480 rows the smaller value is 480.
    h.blockRows = h.tiled ? field<std::uint32_t>(tif, TIFFTAG_TILELENGTH, 0)
                          : std::min(field<std::uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, 0), h.height);
    const Coding& c = h.coding;
    // compressBlock writes interleaved samples only, hence the single plane. The sizes must not be
    // 0, since write() divides by them.
    const bool laidOut =
        field<std::uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) ==
            PLANARCONFIG_CONTIG &&
        (c.photometric == PHOTOMETRIC_RGB || c.photometric == PHOTOMETRIC_MINISBLACK) &&
        storedCompression(c.compression) && h.width > 0 && h.height > 0 && h.blockWidth > 0 &&
        h.blockRows > 0;
    const OIIO::TypeDesc type =
        c.sampleFormat == SAMPLEFORMAT_IEEEFP ? (c.bitsPerSample == 16   ? OIIO::TypeDesc::HALF
                                                 : c.bitsPerSample == 32 ? OIIO::TypeDesc::FLOAT
                                                                         : OIIO::TypeDesc::UNKNOWN)
        : c.sampleFormat == SAMPLEFORMAT_UINT ? (c.bitsPerSample == 8    ? OIIO::TypeDesc::UINT8
                                                 : c.bitsPerSample == 16 ? OIIO::TypeDesc::UINT16
                                                                         : OIIO::TypeDesc::UNKNOWN)
                                              : OIIO::TypeDesc::UNKNOWN;
    if (!laidOut || type == OIIO::TypeDesc::UNKNOWN)
        throw std::logic_error("a TIFF subimage laid out as its block writer does not store");
    return type;
}

// Works in rounds, one for each call of rowsFrom. During a round the workers only read the layout
// in `h` and change their own buffers and bands; `h.tif` is left to the calling thread, as a
// libtiff handle cannot serve two threads at once.
void TiffBlockWriter::write(unsigned threads, const std::function<int(int)>& rowsFrom,
                            const TiffRowFiller& fill, const std::function<void(long)>& written) {
    Handle& h = *handle_;
    // hardware_concurrency() may return 0 when the number of cores is unknown.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t pixelBytes =
        static_cast<std::size_t>(h.coding.samplesPerPixel) * (h.coding.bitsPerSample / 8u);
    // Rounded up: a width of 1000 with tiles of 256 gives 1255 / 256 = 4 tiles, and rowBytes then
    // covers 1024 pixels, so that the last tile has its padding within the row.
    const std::uint32_t across = h.tiled ? (h.width + h.blockWidth - 1) / h.blockWidth : 1;
    const std::size_t rowBytes = pixelBytes * h.blockWidth * across;
    const auto blockRows = static_cast<int>(h.blockRows);
    const auto height = static_cast<int>(h.height);
    // The rows of tiles or strips that the ready rows hold, each filled and compressed on a
    // thread, then stored in order; every buffer kept for the next rows.
    struct Band {
        std::vector<CompressedBlock> blocks;
        std::size_t used = 0;
        // An exception caught on a worker, carried to the calling thread and thrown again there.
        std::exception_ptr failure;
    };
    std::vector<Band> done;
    // One buffer for each worker index, so that no lock is needed.
    std::vector<std::vector<std::byte>> samplesOf(threads);
    std::vector<std::vector<std::byte>> tileOf(threads);
    const std::size_t blocksPerBand = across;
    for (int top = 0; top < height;) {
        const int ready = std::min(rowsFrom(top), height);
        // Rounds down while more rows are to come, and up at the image's end to take in a short
        // last band. With blocks of 64 rows and a height of 200, top 128 and ready 200 give (72 +
        // 63) / 64 = 2 bands, of 64 and 8 rows.
        const int bands = (ready - top + (ready == height ? blockRows - 1 : 0)) / blockRows;
        // With no band `top` would stand still and the loop would not end.
        if (bands < 1) throw std::logic_error("rows ready that split a strip or row of tiles");
        // Grown before the workers start, since they hold references into the vector.
        if (done.size() < static_cast<std::size_t>(bands))
            done.resize(static_cast<std::size_t>(bands));
        std::atomic<int> next{0};
        const auto work = [&](unsigned worker) {
            std::vector<std::byte>& samples = samplesOf[worker];
            std::vector<std::byte>& tile = tileOf[worker];
            // The atomic counter gives each band to one worker. Which band finishes first does not
            // matter, as the storing below goes by band number.
            for (int band = next++; band < bands; band = next++) {
                Band& out = done[static_cast<std::size_t>(band)];
                // Bands are used again in each round, so the last round's count and failure have
                // to go.
                out.used = 0;
                out.failure = nullptr;
                if (out.blocks.size() < blocksPerBand) out.blocks.resize(blocksPerBand);
                try {
                    const int bandTop = top + band * blockRows;
                    const int rows = std::min(blockRows, height - bandTop);
                    // Whole tiles: the rows below the image are zero, as their padding is.
                    samples.assign(rowBytes * static_cast<std::size_t>(h.tiled ? blockRows : rows),
                                   std::byte{0});
                    fill(bandTop, rows, samples.data(), rowBytes);
                    if (!h.tiled) {
                        // The last strip is compressed with just the rows it has, where a tile
                        // keeps its full height.
                        compressBlock(h.coding, h.width, static_cast<std::uint32_t>(rows),
                                      samples.data(), samples.size(), out.blocks[out.used++]);
                        continue;
                    }
                    const std::size_t tileRowBytes = pixelBytes * h.blockWidth;
                    tile.resize(tileRowBytes * h.blockRows);
                    // Cuts one tile out of the wide rows. For 6-byte pixels and tiles of 256,
                    // tileRowBytes is 1536 and column 2 starts 3072 bytes into each row.
                    for (std::uint32_t column = 0; column < across; ++column) {
                        for (std::uint32_t row = 0; row < h.blockRows; ++row)
                            std::memcpy(tile.data() + tileRowBytes * row,
                                        samples.data() + rowBytes * row + tileRowBytes * column,
                                        tileRowBytes);
                        compressBlock(h.coding, h.blockWidth, h.blockRows, tile.data(), tile.size(),
                                      out.blocks[out.used++]);
                    }
                } catch (...) {
                    out.failure = std::current_exception();
                }
            }
        };
        const unsigned workers = std::min(threads, static_cast<unsigned>(bands));
        runOnThreads(workers, work);
        // Each thread's allocator arena keeps what its blocks let go of; handed back, the
        // frame's peak does not grow by an arena's worth for every thread. One frame at a
        // time: where the sanitizers' allocator serves malloc, glibc's sets itself up on this
        // first call, which is not safe on two threads at once.
        {
            static std::mutex trimming;
            const std::lock_guard lock(trimming);
            malloc_trim(0);
        }
        // Read without locks, which relies on the workers having finished when runOnThreads
        // returns. A failed band is reported only after the bands above it are stored.
        for (int band = 0; band < bands; ++band) {
            Band& b = done[static_cast<std::size_t>(band)];
            if (b.failure) std::rethrow_exception(b.failure);
            // `top` is a multiple of blockRows here. With 64 rows to a block and 4 tiles across,
            // top 128 and band 1 give (2 + 1) * 4, so the band holds tiles 12 to 15.
            const auto first = static_cast<std::uint32_t>((top / blockRows + band)) * across;
            for (std::uint32_t i = 0; i < b.used; ++i) {
                CompressedBlock& block = b.blocks[i];
                std::byte* bytes = block.file.bytes.data() + block.offset;
                const auto size = static_cast<tmsize_t>(block.size);
                // The raw calls store the bytes as they are; the encoded ones would compress them
                // a second time.
                const tmsize_t stored = h.tiled ? TIFFWriteRawTile(h.tif, first + i, bytes, size)
                                                : TIFFWriteRawStrip(h.tif, first + i, bytes, size);
                if (stored < 0) throw Failure("cannot write " + quoted_ + ": " + h.takeError());
            }
            const int bandTop = top + band * blockRows;
            written(std::min(blockRows, height - bandTop));
        }
        // May pass the height after a short last band (128 + 2 * 64 = 256 for 200 rows), which
        // ends the loop.
        top += bands * blockRows;
    }
    // The blocks' offsets and sizes are still only in memory; they have to reach the file before a
    // later select() replaces the current directory.
    if (TIFFFlush(h.tif) != 1) throw Failure("cannot write " + quoted_ + ": " + h.takeError());
}

// Leaves the handle at the first directory while the layout stays that of the subimage last
// selected, so select() is needed before another write().
void TiffBlockWriter::setXmp(const std::string& packet) {
    Handle& h = *handle_;
    if (TIFFSetDirectory(h.tif, 0) == 0 ||
        TIFFSetField(h.tif, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(packet.size()),
                     packet.data()) != 1 ||
        TIFFFlush(h.tif) != 1)
        throw Failure("cannot write " + quoted_ + ": its XMP packet: " + h.takeError());
}

// TIFFClose in the destructor returns no result, so a failure of this last flush can only be
// learnt here.
void TiffBlockWriter::finish() {
    Handle& h = *handle_;
    if (TIFFFlush(h.tif) != 1) throw Failure("cannot write " + quoted_ + ": " + h.takeError());
}

}  // namespace cli
