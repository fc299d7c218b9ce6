// One subimage of a file of several (an OpenEXR's parts, a TIFF's pages) picked by the user,
// for an output format that holds one: by its name, as OpenEXR names its parts, or its number,
// counted from 0 as OpenEXR and OpenImageIO count them.
#pragma once

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <span>
#include <string>

namespace cli {

// The subimage's name: its part's name, where the file gives one; else empty.
std::string subimageName(const OIIO::ImageSpec& spec);

// The index among `subimages` of the one that `choice` names, a name before a number. Throws
// Failure naming the file and what it holds when none is.
std::size_t chosenPart(const std::filesystem::path& file,
                       std::span<const OIIO::ImageSpec> subimages, const std::string& choice);

}  // namespace cli
