// JPEG written with libjpeg-turbo, where OpenImageIO's writer codes with the standard Huffman
// tables (a file about an eighth larger than the image needs) and writes its metadata afresh
// from the fields it knows. The tables are optimised for each image: the same pixels, a
// smaller file; progressive scans on request; the input's metadata as the input stores it.
#pragma once

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>
#include <vector>

#include "files/carried_metadata.h"

namespace cli {

// The attribute (an int) that asks for progressive scans.
constexpr char kProgressiveAttribute[] = "jpeg:progressive";

// Writes grey or RGB 8-bit images, row after row from the top, at the quality of the image header's
// "compression" ("jpeg:95"), with its "jpeg:subsampling" (4:2:0 unless it says otherwise), its
// resolution in the JFIF header. Its metadata: the EXIF block as carried (else encoded from the
// image header's EXIF fields), a JPEG input's own segments as they are (else the XMP packet
// carried, else XMP from the image header's fields), the image header's colour profile where no
// segment holds one.
class JpegOutput final : public OIIO::ImageOutput {
public:
    explicit JpegOutput(CarriedMetadata metadata);
    ~JpegOutput() override;
    JpegOutput(const JpegOutput&) = delete;
    JpegOutput& operator=(const JpegOutput&) = delete;

    const char* format_name() const override { return "jpeg"; }
    int supports(OIIO::string_view feature) const override;
    using OIIO::ImageOutput::open;
    bool open(const std::string& name, const OIIO::ImageSpec& spec,
              OpenMode mode = Create) override;
    bool write_scanline(int y, int z, OIIO::TypeDesc format, const void* data,
                        OIIO::stride_t xstride = OIIO::AutoStride) override;
    bool close() override;

    struct Coder;

private:
    bool writeMetadata();
    bool failed(const char* what);

    CarriedMetadata metadata_;
    std::unique_ptr<Coder> coder_;
    std::vector<unsigned char> scratch_;
    int nextRow_ = 0;
};

}  // namespace cli
