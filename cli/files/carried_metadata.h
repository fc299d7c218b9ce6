// What an output keeps of its input's metadata as the input file stores it, beside the fields
// that OpenImageIO describes in the header: the EXIF block and XMP packet, and a JPEG's own
// segments, each written as it is by the outputs that hold them.
#pragma once

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/jpeg_segments.h"

namespace cli {

struct CarriedMetadata {
    std::optional<std::string> exif;        // from its TIFF header on (see raw_exif.h)
    std::optional<std::string> xmp;         // the packet
    std::vector<JpegSegment> jpegSegments;  // a JPEG input's, for a JPEG output
    // The input keeps EXIF and XMP in blocks of their own, read above (JPEG, WebP): what it
    // lacks, the output lacks too, where OpenImageIO's fields would make one from the other
    // (an Artist from XMP's creator).
    bool asStored = false;
};

// The metadata of the input file at `path` of `format` (OpenImageIO's name), for an output of
// its first subimage: where the
// image was turned upright, its EXIF says so (Orientation 1, the resolutions swapped with
// the sides when `sidesSwapped`).
CarriedMetadata readCarriedMetadata(const std::filesystem::path& path, std::string_view format,
                                    bool turnedUpright, bool sidesSwapped);

// The EXIF block an output of `spec` holds: the one carried, else (for an input that stores
// its fields in its own way, as TIFF does) one encoded from the image header's fields; nothing when
// there are none.
std::optional<std::string> exifFor(const CarriedMetadata& metadata, const OIIO::ImageSpec& spec);

// The XMP packet an output of `spec` holds: the one carried, else (as for EXIF) one encoded
// from the image header's XMP fields; nothing when there are none.
std::optional<std::string> xmpFor(const CarriedMetadata& metadata, const OIIO::ImageSpec& spec);

}  // namespace cli
