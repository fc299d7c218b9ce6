// The segments of a JPEG's header that a JPEG output keeps byte for byte: XMP (standard and
// extended), IPTC, colour profile, comments and any other application's. OpenImageIO's
// reader decodes only the fields it knows and its writer encodes those, so that the rest
// (ratings, edit settings, fields of other namespaces) would be lost, and invents some
// (IPTC fields from XMP).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A segment as stored: its marker (0xE0 to 0xEF, 0xFE) and payload, without its length.
struct JpegSegment {
    unsigned char marker = 0;
    std::string payload;
};

// The segments of a JPEG file's header, before its first scan, that a JPEG output keeps, in
// their order: every application segment and comment but those the writer writes afresh
// (JFIF, which describes the new file; EXIF, written from its block; Adobe's, which names the
// new file's colour transform) and the multi-picture index, which points at images the
// output does not hold. None for a file that is no JPEG.
std::vector<JpegSegment> readJpegSegments(const std::filesystem::path& path);

// The XMP packet of a standard XMP segment among them; nothing where none is.
std::optional<std::string> xmpPacket(const std::vector<JpegSegment>& segments);

// Whether a segment holds a colour profile (or a piece of one).
bool holdsIccProfile(const JpegSegment& segment);

// What opens a standard XMP segment's payload.
constexpr std::string_view kXmpNamespace("http://ns.adobe.com/xap/1.0/\0", 29);

}  // namespace cli
