// What an output keeps of its input's metadata as the input file stores it, beside the fields
// that OpenImageIO describes in the header: the EXIF block and XMP packet, and a JPEG's own
// segments, each written as it is by the outputs that hold them.
#pragma once

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/jpeg_segments.h"

namespace cli {

struct CarriedMetadata {
    std::optional<std::string> exif;        // from its TIFF header on (see raw_exif.h)
    std::optional<std::string> xmp;         // the packet
    std::vector<JpegSegment> jpegSegments;  // a JPEG input's, for a JPEG output
};

// The metadata of the input file at `path`, for an output of its first subimage: where the
// image was turned upright, its EXIF says so (Orientation 1, the resolutions swapped with
// the sides when `sidesSwapped`).
CarriedMetadata readCarriedMetadata(const std::filesystem::path& path, bool turnedUpright,
                                    bool sidesSwapped);

// The EXIF block an output of `spec` holds: the one carried, else one encoded from the spec's
// fields (those of an input that stores them in its own way, as TIFF does); nothing when the
// spec has none.
std::optional<std::string> exifFor(const CarriedMetadata& metadata, const OIIO::ImageSpec& spec);

// The XMP packet an output of `spec` holds: the one carried, else one encoded from the spec's
// XMP fields; nothing when the spec has none.
std::optional<std::string> xmpFor(const CarriedMetadata& metadata, const OIIO::ImageSpec& spec);

}  // namespace cli
