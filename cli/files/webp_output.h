// WebP written with libwebp, where OpenImageIO's writer codes at the slowest method on one
// thread and writes no metadata: at libwebp's default method (4, as ImageMagick and cwebp
// code), with the encoder's threads, and the colour profile, EXIF and XMP in the container's
// chunks (libwebpmux).
#pragma once

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <string>
#include <vector>

#include "files/carried_metadata.h"

namespace cli {

// libwebp's trade of speed for size, 0 (fast) to 6 (small).
constexpr int kWebpMethod = 4;

// Writes RGB or RGBA 8-bit images, lossy at the quality of the image header's "compression"
// ("webp:95"). The encoder takes the whole image, so the rows are held until the file closes.
// Its metadata: the image header's colour profile, the EXIF block as carried (else encoded from the
// image header's EXIF fields), the XMP packet as carried (else XMP from the image header's fields).
class WebpOutput final : public OIIO::ImageOutput {
public:
    explicit WebpOutput(CarriedMetadata metadata);
    ~WebpOutput() override;
    WebpOutput(const WebpOutput&) = delete;
    WebpOutput& operator=(const WebpOutput&) = delete;

    const char* format_name() const override { return "webp"; }
    int supports(OIIO::string_view feature) const override;
    using OIIO::ImageOutput::open;
    bool open(const std::string& name, const OIIO::ImageSpec& spec,
              OpenMode mode = Create) override;
    bool write_scanline(int y, int z, OIIO::TypeDesc format, const void* data,
                        OIIO::stride_t xstride = OIIO::AutoStride) override;
    bool close() override;

private:
    // The encoded image in its container with the metadata chunks; false on failure.
    bool encode(std::string& file);

    CarriedMetadata metadata_;
    std::vector<unsigned char> pixels_;
    std::vector<unsigned char> scratch_;
    int nextRow_ = 0;
    bool opened_ = false;
};

}  // namespace cli
