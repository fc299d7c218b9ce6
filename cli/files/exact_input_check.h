// What the effect renders exactly: grey or RGB colour with alpha and further channels, and
// CMYK inks as a TIFF stores them (tiled channel by channel, like further channels), in 8 or
// 16-bit unsigned integers, half or 32-bit floats. The image library would turn anything else
// into those on reading: integers of other widths and 64-bit floats rounded through floats
// (object ids among them), a CMYK JPEG's inks and L*a*b* converted to RGB. The tool refuses
// such a file from its header, before any pixel is read, and converts nothing behind the
// user's back.
#pragma once

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <string_view>

#include "base/cli_error.h"

namespace cli {

// Throws Failure naming the file and the samples or colour model the effect cannot render.
// CMYK inks read as the file stores them (channels C, M, Y and K) render exactly: the effect
// tiles every channel alike, as it tiles further channels.
void requireExactRendering(const std::filesystem::path& path, const OIIO::ImageSpec& spec);

// The refusal of a file in a colour model the effect does not render, naming the model.
Failure colourModelRefusal(const std::filesystem::path& path, std::string_view model);

// Whether a file's header says it stores CMYK inks (a TIFF of separated inks).
bool storesInks(const OIIO::ImageSpec& spec);

// Whether the subimage's channels are CMYK inks as the file stores them, which only a format
// that holds inks can write as they are.
bool holdsInks(const OIIO::ImageSpec& spec);

}  // namespace cli
