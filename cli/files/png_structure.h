// A PNG file's chunks checked before libpng reads it: OpenImageIO's PNG reader leaves libpng's
// default error handler in place, which prints its own line on standard error for a file cut
// short or damaged. Checking every chunk's length and checksum first gives the tool's own
// message instead, for the damage a reader meets in practice.
#pragma once

#include <filesystem>

namespace cli {

// Does nothing for a file that does not start with PNG's signature. Throws Failure naming the
// file when a PNG's chunks run past its end, a chunk's checksum is wrong, or IEND is missing.
// Returns whether the PNG is animated (it has an acTL chunk): libpng reads such a file as its
// first frame alone.
[[nodiscard]] bool checkPngStructure(const std::filesystem::path& path);

}  // namespace cli
