// An SGI file's structure checked before OpenImageIO reads it: its reader trusts the header's
// tables of run-length rows, so that a row that decodes past the image's width stops the
// process in the library's own assertion, and a row length past any file makes it allocate
// without bound. The check walks every row as the reader will, bounded by the file's size.
#pragma once

#include <filesystem>

namespace cli {

// Does nothing for a file that does not start with SGI's magic number. Throws Failure naming
// the file and the damage: a header of impossible values, tables or rows past the end of the
// file, or a row that does not decode to exactly the image's width.
void checkSgiStructure(const std::filesystem::path& path);

}  // namespace cli
