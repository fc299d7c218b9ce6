// A TIFF's XMP packet (its XMLPacket tag), as the file stores it: OpenImageIO's reader parses
// it into attributes, from which no packet comes back byte for byte.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace cli {

// The packet of the first subimage of the TIFF at `path`; nothing for a file that is no TIFF
// or holds none.
std::optional<std::string> readTiffXmp(const std::filesystem::path& path);

}  // namespace cli
