// The tool's own PNG writer, on every core: libpng deflates a file's image data on one thread
// and takes no data compressed elsewhere, so the rows are filtered here and deflated in
// parallel pieces joined into the file's one zlib stream (parallel_deflate.h), and the
// metadata written as chunks (png_chunks.h). Filters and zlib level as libpng's writer is
// asked for them: png:compressionLevel, and png:filter "up" (32) for every row or 0 for
// libpng's choice on each row of the filter whose bytes sum smallest.
#pragma once

#include <OpenImageIO/filesystem.h>

#include <functional>

#include "files/image_file.h"

namespace cli {

// Writes `part` (8 or 16-bit, one to four channels: grey, grey and alpha, RGB, RGBA) as a PNG
// to `file`, from its start, with its pngChunks (pngMetadataFor), or without them the chunks
// OpenImageIO makes of its attributes. `rowsDone` hears each run of rows handed to the
// encoder. Failed writes are left to `file` to tell; throws Failure for what the file cannot
// hold, and whatever the part's bands throw.
void writePng(OIIO::Filesystem::IOProxy& file, const OutputPart& part,
              const std::function<void(long rows)>& rowsDone);

}  // namespace cli
