// The file name that a DPX file's header records: a field of 100 ASCII bytes at byte 36 of its
// generic header, zero-padded. OpenImageIO's writer records there the path it writes, which
// for the tool is the temporary file's; once written, the field is given the output's name.
#pragma once

#include <OpenImageIO/filesystem.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace cli {

constexpr std::size_t kDpxFileNameOffset = 36;
constexpr std::size_t kDpxFileNameBytes = 100;

// The field holding `name`, cut as the writer cuts a name to keep a terminating zero, and back
// to the start of a character, so that a UTF-8 name keeps whole characters.
std::array<char, kDpxFileNameBytes> dpxFileNameField(std::string_view name);

// Records `name` in the header of the DPX file written through `file`. False when the file
// does not start as a DPX file, or a read or write failed.
bool recordDpxFileName(OIIO::Filesystem::IOProxy& file, std::string_view name);

}  // namespace cli
