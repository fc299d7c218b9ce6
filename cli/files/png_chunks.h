// A PNG's metadata as chunks: those of a PNG input kept byte for byte, before and after its
// image data as the file holds them, and those of any other input as OpenImageIO's PNG writer
// encodes its attributes. libpng reads and rewrites the chunks it knows (a gAMA of 20659 came
// back as 20833), invents colour chunks for a file that has none and drops the text after the
// image; the tool's own PNG writer writes these instead.
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/carried_metadata.h"

namespace cli {

struct PngChunk {
    std::string type;  // four letters: "gAMA", "tEXt", ...
    std::string data;
};

struct PngMetadata {
    std::vector<PngChunk> beforeImage;  // between the header and the image data
    std::vector<PngChunk> afterImage;   // between the image data and the end
};

// What a PNG output keeps: colour (gAMA, cHRM, sRGB, iCCP), pixel size (pHYs), text (tEXt,
// zTXt, iTXt), time (tIME) and EXIF (eXIf). Chunks that describe the input's own encoding (its
// palette, transparency key, significant bits, background, offset) are not kept, as the output
// is encoded afresh.
bool keptPngChunk(const std::string& type);

// The kept chunks of a PNG file whose structure was checked (checkPngStructure); nothing for
// a file that is no PNG. Throws Failure when the file cannot be read.
std::optional<PngMetadata> readPngMetadata(const std::filesystem::path& path);

// The chunks, besides the header and the image data, that OpenImageIO's PNG writer makes of
// `spec`'s attributes (its colour space, profile, resolution and text), but for its own
// attributes (oiio:*) as text. For an input that is no PNG.
PngMetadata encodedPngMetadata(const OIIO::ImageSpec& spec);

// The chunks of a PNG output of `spec`: a PNG input's kept chunks (`input`), its eXIf the carried
// EXIF, and where the image was turned upright its pHYs turned with it (the sides swapped when
// `sidesSwapped`); for an input of another format, the chunks OpenImageIO makes of the image
// header's attributes, the EXIF block exifFor gives as eXIf and the carried XMP packet as iTXt
// "XML:com.adobe.xmp".
PngMetadata pngMetadataFor(const std::optional<PngMetadata>& input, const CarriedMetadata& metadata,
                           const OIIO::ImageSpec& spec, bool turnedUpright, bool sidesSwapped);

// A chunk as the file holds it: length, type, data and CRC.
std::string pngChunkBytes(std::string_view type, std::span<const std::uint8_t> data);

}  // namespace cli
