// A PNG file's chunks checked before libpng reads it: OpenImageIO's PNG reader leaves libpng's
// default error handler in place, which prints its own line on standard error for a file cut
// short or damaged. Checking every chunk's length and checksum first gives the tool's own
// message instead, for the damage a reader meets in practice.
#pragma once

#include <filesystem>

namespace cli {

// What the check found of a file whose chunks are whole.
enum class PngKind {
    kNotPng,  // the file does not start with PNG's signature; nothing else is read
    kStill,
    kAnimated,  // it has an acTL chunk: libpng would read its first frame alone
};

// Throws Failure naming the file when a PNG's chunks run past its end, a chunk's checksum is
// wrong, or IEND is missing.
[[nodiscard]] PngKind checkPngStructure(const std::filesystem::path& path);

}  // namespace cli
