// Whether a file can hold the image its header claims, checked before any image is sized from
// the header. A header is a few bytes, and a damaged or hostile one can claim 30000 x 30000
// pixels in a file of 74 bytes; each format's compression packs at most so many bytes into one,
// so a file far smaller than its pixels need, even at that ratio, cannot hold them.
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace cli {

// What a subimage's header says about how its pixels are stored.
struct StoredImage {
    std::string_view format;       // OpenImageIO's name: "png", "tiff", "openexr", ...
    std::string_view compression;  // OpenEXR's method name, "rle" for run-length rows (BMP's,
                                   // Targa's); empty where none is named
    int tiffCompression = 0;       // TIFF's compression tag; 0 where there is none
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    unsigned bitsPerSample = 8;  // the smallest channel's
};

// The fewest bytes that can hold the subimage's pixels: one channel of them at the smallest
// sample size, packed as tightly as the compression ever packs. Nothing where the format or
// its compression sets no known bound (JPEG, PIZ, DWA and the like).
std::optional<std::uint64_t> leastStoredBytes(const StoredImage& image);

// Throws Failure naming the file when a file whose reader takes memory for its pixels as it
// opens it (a BMP of run-length rows, a GIF) claims more pixels than the file could hold.
void checkClaimBeforeOpening(const std::filesystem::path& path);

// Throws Failure naming the file when the subimages' pixels need more bytes than the file has.
void checkClaimedSize(const std::filesystem::path& path, std::string_view format,
                      std::span<const OIIO::ImageSpec> subimages);

}  // namespace cli
