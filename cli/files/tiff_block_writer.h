// The strips or tiles of TIFF subimages whose directories OpenImageIO's writer has written
// without pixels, compressed by libtiff's own codecs several at once, each block on its own as
// libtiff compresses it, then stored in order: the file's bytes are the same on any number of
// threads, and its blocks those that libtiff writes one by one. Also the XMP packet, which
// OpenImageIO's writer leaves out.
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace cli {

// Rows `top` to `top + rows - 1` of a subimage as the file's samples, `rowBytes` apart.
using TiffRowFiller =
    std::function<void(int top, int rows, std::byte* samples, std::size_t rowBytes)>;

class TiffBlockWriter {
public:
    // Whether OpenImageIO's writer lays out a subimage of `spec` as this writer stores it:
    // one plane of grey or RGB samples (and extra channels) of 8, 16 or 32 bits, stored as
    // they are or in LZW, Deflate or PackBits.
    static bool stores(const OIIO::ImageSpec& spec);

    // The TIFF at `path`, for update; `quoted` names the output in messages. Throws Failure.
    TiffBlockWriter(const std::string& path, std::string quoted);
    ~TiffBlockWriter();
    TiffBlockWriter(const TiffBlockWriter&) = delete;
    TiffBlockWriter& operator=(const TiffBlockWriter&) = delete;

    // Moves to subimage `subimage` (whose blocks are all empty, stored as `stores` says);
    // returns the type of its samples. Throws Failure.
    OIIO::TypeDesc select(int subimage);

    // Stores the selected subimage's blocks, compressed on up to `threads` threads (0: one
    // per core). `rowsFrom(top)`, on this thread, makes the rows from `top` ready and returns
    // the row after the last ready one, a whole number of strips or rows of tiles on; `fill`
    // is then called on the threads at once, for other rows each, with a row as wide as the
    // image, or as its tiles (the padding zero); `written(rows)` hears the rows stored.
    void write(unsigned threads, const std::function<int(int top)>& rowsFrom,
               const TiffRowFiller& fill, const std::function<void(long rows)>& written);

    // Sets the first subimage's XMP packet, byte for byte.
    void setXmp(const std::string& packet);

    // Writes what changed of the directories. Throws Failure.
    void finish();

    class Handle;

private:
    std::string quoted_;
    std::unique_ptr<Handle> handle_;
};

}  // namespace cli
