/*
 * Reads an input's metadata blocks once, then answers from them what an output gets. A carried
 * block wins; asStored decides whether a missing one stays missing or is encoded from the spec.
 * The two pickers never go back to the input file, so the EXIF orientation has to be settled
 * during the read.
 */
#include "files/carried_metadata.h"

#include <OpenImageIO/tiffutils.h>

#include "files/raw_exif.h"
#include "files/tiff_xmp.h"
#include "files/webp_chunks.h"

namespace cli {

CarriedMetadata readCarriedMetadata(const std::filesystem::path& path, std::string_view format,
                                    bool turnedUpright, bool sidesSwapped) {
    CarriedMetadata metadata;
    metadata.asStored = format == "jpeg" || format == "webp";
    metadata.exif = readRawExif(path);
    if (metadata.exif && turnedUpright)
        metadata.exif = uprightExif(std::move(*metadata.exif), sidesSwapped);
    metadata.jpegSegments = readJpegSegments(path);
    metadata.xmp = metadata.jpegSegments.empty() ? readWebpChunk(path, "XMP ")
                                                 : xmpPacket(metadata.jpegSegments);
    if (!metadata.xmp) metadata.xmp = readTiffXmp(path);
    return metadata;
}

std::optional<std::string> exifFor(const CarriedMetadata& metadata, const OIIO::ImageSpec& spec) {
    // With asStored set this may return nothing, before any encoding is tried.
    if (metadata.exif || metadata.asStored) return metadata.exif;
    std::vector<char> block;
    OIIO::encode_exif(spec, block);
    // A header and an empty directory.
    constexpr std::size_t kEmpty = 14;
    // Eight bytes of TIFF header, two of entry count and four of next-directory offset make 14, so
    // a block that long has no fields.
    if (block.size() <= kEmpty) return std::nullopt;
    return std::string(block.begin(), block.end());
}

std::optional<std::string> xmpFor(const CarriedMetadata& metadata, const OIIO::ImageSpec& spec) {
    if (metadata.xmp || metadata.asStored) return metadata.xmp;
    std::string packet = OIIO::encode_xmp(spec, true);
    if (packet.empty()) return std::nullopt;
    return packet;
}

}  // namespace cli
