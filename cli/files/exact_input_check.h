// What the effect renders exactly: grey or RGB colour with alpha and further channels, in
// 8 or 16-bit unsigned integers, half or 32-bit floats. The image library would turn anything
// else into those on reading: integers of other widths and 64-bit floats rounded through
// floats (object ids among them), CMYK inks and L*a*b* converted to RGB. The tool refuses such
// a file from its header, before any pixel is read, and converts nothing behind the user's back.
#pragma once

#include <OpenImageIO/imageio.h>

#include <filesystem>

namespace cli {

// Throws Failure naming the file and the samples or colour model the effect cannot render.
void requireExactRendering(const std::filesystem::path& path, const OIIO::ImageSpec& spec);

}  // namespace cli
