/*
 * Collects the metadata segments of a JPEG file that can be copied unchanged into a newly encoded
 * one, and recognises XMP and colour profiles among them. The reader walks the segments from the
 * start of the file to the first scan and keeps those that pass a filter, in file order.
 * JpegOutput writes them back as they are.
 */
#include "files/jpeg_segments.h"

#include <fstream>

#include "files/jpeg_markers.h"
#include "files/raw_exif.h"

namespace cli {
namespace {

using namespace jpeg;  // the markers
constexpr unsigned char kApp0 = 0xE0;
constexpr unsigned char kApp2 = 0xE2;
constexpr unsigned char kApp14 = 0xEE;
constexpr unsigned char kLastApp = 0xEF;
constexpr unsigned char kComment = 0xFE;
// The length is given because the name includes its terminating zero, at which a plain literal
// would be cut.
constexpr std::string_view kIccName("ICC_PROFILE\0", 12);
constexpr std::string_view kMultiPicture("MPF\0", 4);

// Drops what would be wrong or doubled in a new file: APP0 and APP14 describe the old encoding and
// libjpeg writes its own, EXIF is written separately, and a multi-picture index holds offsets into
// the old file.
bool kept(const JpegSegment& segment) {
    const unsigned char m = segment.marker;
    if (m == kComment) return true;
    if (m < kApp0 || m > kLastApp || m == kApp0 || m == kApp14) return false;
    if (m == kApp1 && segment.payload.starts_with(kExifPrefix)) return false;
    return !(m == kApp2 && segment.payload.starts_with(kMultiPicture));
}

}  // namespace

// Never fails: a file that cannot be read or is no JPEG gives an empty list, and a damaged one the
// segments before the damage.
std::vector<JpegSegment> readJpegSegments(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char start[2];
    if (!in.read(start, 2) || static_cast<unsigned char>(start[0]) != kMarker ||
        static_cast<unsigned char>(start[1]) != kStartOfImage)
        return {};
    std::vector<JpegSegment> segments;
    for (;;) {
        char marker[2];
        if (!in.read(marker, 2) || static_cast<unsigned char>(marker[0]) != kMarker)
            return segments;
        const auto kind = static_cast<unsigned char>(marker[1]);
        if (kind == kMarker) {  // a fill byte before the marker
            // Steps back so that the second 0xFF is read again as a marker's first byte: FF FF E1
            // becomes FF E1.
            in.seekg(-1, std::ios::cur);
            continue;
        }
        if (kind == kStartOfScan || kind == kEndOfImage) return segments;
        unsigned char length[2];
        if (!in.read(reinterpret_cast<char*>(length), 2)) return segments;
        // Big-endian, counting its own two bytes: 01 02 is 258, a payload of 256.
        const std::size_t size = std::size_t{length[0]} << 8 | length[1];
        if (size < 2) return segments;
        JpegSegment segment{kind, std::string(size - 2, '\0')};
        if (!in.read(segment.payload.data(), static_cast<std::streamsize>(size - 2)))
            return segments;
        if (kept(segment)) segments.push_back(std::move(segment));
    }
}

// Returns the first match without its namespace prefix, which a writer has to put back.
std::optional<std::string> xmpPacket(const std::vector<JpegSegment>& segments) {
    for (const JpegSegment& segment : segments)
        if (segment.marker == kApp1 && segment.payload.starts_with(kXmpNamespace))
            return segment.payload.substr(kXmpNamespace.size());
    return std::nullopt;
}

// True for any piece of a profile, which may span several segments.
bool holdsIccProfile(const JpegSegment& segment) {
    return segment.marker == kApp2 && segment.payload.starts_with(kIccName);
}

}  // namespace cli
