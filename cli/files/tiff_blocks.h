// A TIFF subimage's strips or tiles decoded by libtiff itself, several at once, each thread on
// a handle of its own: every block is decoded to its last byte, and one that does not decode
// whole (damaged, cut short, its compression unknown) fails the read, where OpenImageIO's
// reader left a damaged Deflate strip's rows as whatever its decoder made of them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

namespace cli {

// Rows of a subimage as libtiff decodes them: `rows` rows of `rowBytes` from row `top`, the
// samples interleaved in the file's order and at its sample size, in the machine's byte order.
struct TiffRows {
    int top = 0;
    int rows = 0;
    const std::byte* samples = nullptr;
    std::size_t rowBytes = 0;
};

// Hears decoded rows: on several threads at once, each time for other rows.
using TiffRowsTaker = std::function<void(const TiffRows&)>;

class TiffBlocks {
public:
    // Subimage `subimage` of the TIFF at `path`. Throws Failure when libtiff cannot open it.
    TiffBlocks(const std::filesystem::path& path, int subimage);

    // Whether the rows decode as the samples OpenImageIO's reader hands over for a subimage
    // it describes so: one plane of grey or RGB samples (and their extra channels) of 8, 16
    // or 32 bits, of that size and sample size.
    bool rowsAsRead(int width, int height, int channels, std::size_t sampleBytes) const;

    // Decodes every row on up to `threads` threads, handing each strip, or row of tiles, to
    // `take` (only when rowsAsRead), with at most `bytesInFlight` of decoded rows held at once
    // (always one band a thread). Throws Failure naming the file and the block that does not
    // decode whole, and whatever `take` throws.
    void decode(unsigned threads, std::size_t bytesInFlight, const TiffRowsTaker& take) const;

    // Decodes every strip or tile, of every plane, keeping nothing: whether the file is
    // whole, for a layout whose rows OpenImageIO converts on reading. Throws Failure.
    void check(unsigned threads) const;

    // A handle of libtiff's on the subimage, and a thread's buffers.
    class Handle;
    struct Scratch;

private:
    // The pixels a block holds, which its failure names.
    struct BlockPlace {
        int top, rows, left, columns;
    };
    // Decodes a block into `out`, `bytes` long (0: as long as the largest block) and proves
    // it whole. Throws Failure.
    void decodeBlock(Handle& handle, unsigned block, Scratch& scratch, std::byte* out,
                     std::size_t bytes, const std::optional<BlockPlace>& place) const;

    std::filesystem::path path_;
    int subimage_ = 0;
    bool tiled_ = false;
    bool rowsAsRead_ = false;
    bool deflated_ = false;  // whose streams carry a check value
    int tileWidth_ = 0;
    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
    unsigned bitsPerSample_ = 0;
    int bandRows_ = 0;            // rows per strip, or the tiles' height
    std::size_t rowBytes_ = 0;    // of a decoded row, as wide as the image
    std::size_t blockBytes_ = 0;  // the largest strip or tile decoded
    unsigned blocks_ = 0;         // strips or tiles, of every plane
};

}  // namespace cli
