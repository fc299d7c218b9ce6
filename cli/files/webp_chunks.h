// The metadata chunks of a WebP file (its container's ICCP, EXIF and XMP chunks), which
// OpenImageIO's reader leaves unread.
#pragma once

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The payload of the first chunk of `fourcc` ("ICCP", "EXIF", "XMP ") in a WebP file, as
// stored; nothing for a file that is no WebP, holds no such chunk or is cut inside it. Only
// the chunks' headers are read on the way.
std::optional<std::string> readWebpChunk(const std::filesystem::path& path,
                                         std::string_view fourcc);

// A WebP file's colour profile, EXIF fields and XMP fields described in `spec` as the readers
// of other formats describe theirs, so that outputs of every format keep them.
void describeWebpMetadata(const std::filesystem::path& path, OIIO::ImageSpec& spec);

}  // namespace cli
