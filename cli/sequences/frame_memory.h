// What one frame holds at its peak, estimated from its input's headers before any pixel is
// read: the memory budget admits frames by it.
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/sample_depth.h"
#include "base/tool_image.h"
#include "effect/effect_settings.h"
#include "files/layer_window.h"
#include "files/output_bands.h"

namespace cli {

struct FrameMemoryRequest {
    std::optional<pqhost::Depth> depth;  // the render depth; unset: each subimage's default
    EffectSettings effect;               // the expansion on each side
    A_long downsample = 1;
    std::string_view outputFormat;               // OpenImageIO's name of the output's format
    LayerWindow window = LayerWindow::kDisplay;  // the window of each subimage that is tiled
    bool autoOrient = false;              // each subimage turned as shown, an image at a time
    std::optional<SampleDepth> outDepth;  // the output's depth; unset: the input's
    bool classic = false;                 // frame setup and render: outputs render whole
    std::uint64_t bandBytes = kDefaultBandBytes;  // outputs larger render in bands of this
};

// Every subimage's host images in and out (the output side grown by the expansion and held to
// the host's limit; two bands of its rows where the output renders in bands), the reduced layer of
// a preview, the decoder's copy of the file's pixels (PNG's reader holds them all, TIFF's a strip),
// the strips that the tool reads and writes through (as many rows as stripRows gives), OpenEXR's
// two line buffers for each thread of its pool in each file it reads or writes, a file written in
// memory first (at its uncompressed size), what an encoder holds of the whole image (WebP's, JPEG's), and a
// margin for the libraries' own buffers.
std::uint64_t frameMemory(std::span<const OIIO::ImageSpec> subimages, std::string_view format,
                          const FrameMemoryRequest& request);

}  // namespace cli
