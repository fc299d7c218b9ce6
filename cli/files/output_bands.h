// A large output subimage is rendered and written in bands of rows, each band converted to the
// file's samples and handed to the encoder as it comes, so that a frame holds a band of its
// output host images instead of all of them (16 bytes a pixel at float, for every host image).
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/tool_image.h"

namespace cli {

// The default band: a small part of a large frame, yet many of the writer's strips, so that
// the render of a band is long beside the effect's set-up for it. A 10944-pixel row of float
// host pixels takes 171 KiB: 32 MiB holds 191 of them, so such a frame renders in bands of 128
// rows (two strips of 64); a 4K float frame (127 MiB) renders in five bands, a 4K 8-bit one
// (31.6 MiB) whole.
constexpr std::uint64_t kDefaultBandBytes = std::uint64_t{32} << 20;

// The rows of each band of an output subimage of `spec` in `format` (OpenImageIO's name), with
// `channels` channels from `images` host images at `depth`: all of them when those images take
// `bandBytes` or less; else as many of the writer's strips (writtenStripRows: whole rows of
// tiles for a tiled output) as fit in `bandBytes`, at least one.
int bandRows(const OIIO::ImageSpec& spec, std::string_view format, std::size_t channels,
             pqhost::Depth depth, std::size_t images, std::uint64_t bandBytes);

}  // namespace cli
