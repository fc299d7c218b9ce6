// A file's EXIF block as the file stores it, so that an output of a format that holds EXIF
// can carry it byte for byte. OpenImageIO decodes only the fields it knows and its writers
// encode those afresh, with their own versions and types, leaving out the rest.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// What precedes the block in a JPEG's APP1 segment (and, against the format's own rule, in
// some writers' WebP EXIF chunks).
constexpr std::string_view kExifPrefix("Exif\0\0", 6);

// The EXIF block of a JPEG (its APP1 "Exif" segment), WebP (its EXIF chunk) or PNG (its eXIf
// chunk), from its TIFF header ("II*\0" or "MM\0*") on: nothing for a file of another format,
// one that holds none, or one whose block does not start as EXIF does.
std::optional<std::string> readRawExif(const std::filesystem::path& path);

// The block as an image turned upright is described: Orientation 1 where it names one, and
// XResolution and YResolution swapped when the turn swapped the sides. Every other byte is
// kept; a block too damaged to find them in is returned as it is.
std::string uprightExif(std::string exif, bool sidesSwapped);

}  // namespace cli
