// EXIF's and TIFF's Orientation (1 to 8): how a viewer turns or flips the stored image to show
// it. The effect tiles the stored image unless the image is first turned as shown.
#pragma once

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/tool_image.h"
#include "files/layer_window.h"

namespace cli {

// The subimage's orientation; 1 (as stored) when it names none or one out of range.
int orientationOf(const OIIO::ImageSpec& spec);

// The Orientation the subimage names where it is none of 1 to 8 (0, 9, 65535: a damaged or
// careless writer's); nothing where it names none or one of them.
std::optional<int> invalidOrientationOf(const OIIO::ImageSpec& spec);

// "'photo.jpg' names Orientation 9, which is none of 1 to 8: it is tiled as stored and written
// as Orientation 1"
std::string invalidOrientationNote(const std::filesystem::path& input, int orientation);

// Orientations 5 to 8 turn the image a quarter (or transpose it): width and height swap.
bool swapsSides(int orientation);

// The layer's size as shown.
PixelRect shownLayer(const PixelRect& layer, int orientation);

// The image as a viewer shows it.
pqhost::Image shownImage(const pqhost::Image& stored, int orientation);

// "'photo.jpg' is shown turned or flipped (Orientation 6): the sides and squares are those of
// the stored image; --auto-orient tiles it as shown"
std::string storedOrientationNote(const std::filesystem::path& input, int orientation);

}  // namespace cli
