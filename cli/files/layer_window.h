// Which of a subimage's windows is the layer that the effect tiles. A compositor's frame is
// the display window; the data window, where the pixels are, may lie inside it (a region
// render) or reach beyond it (overscan).
#pragma once

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/tool_image.h"

namespace cli {

enum class LayerWindow { kDisplay, kData };

// A rectangle of pixels in the file's coordinates.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

PixelRect dataWindow(const OIIO::ImageSpec& spec);
PixelRect displayWindow(const OIIO::ImageSpec& spec);
PixelRect layerWindow(const OIIO::ImageSpec& spec, LayerWindow window);

// Whether the data window holds pixels outside the display window.
bool hasOverscan(const OIIO::ImageSpec& spec);

// "'in.exr' has data outside its 1920x1080 display window (overscan), which the tiles leave
// out: --window data tiles all 2048x1152 of its data window"
std::string overscanWarning(const std::filesystem::path& input, const OIIO::ImageSpec& spec);

// Host images of the data window `data`, each placed into a new one of the layer `layer`:
// pixels outside the layer are left out, and the layer's pixels that have no data are
// transparent black, zero in every channel.
std::vector<pqhost::Image> placeInLayer(std::span<const pqhost::Image> images, PixelRect data,
                                        PixelRect layer);

}  // namespace cli
