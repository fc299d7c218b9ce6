// The options of `parquell render`, read and checked before anything is rendered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/arguments.h"
#include "base/sample_depth.h"
#include "base/tool_image.h"
#include "commands/shared_options.h"
#include "effect/effect_settings.h"
#include "files/layer_window.h"
#include "files/output_bands.h"
#include "files/output_format.h"
#include "sequences/frame_inputs.h"
#include "sequences/frame_pattern.h"

namespace cli {

// Which host's effect renders: the After Effects module, or the OpenFX plug-in.
enum class EffectPlugin { kAex, kOfx };

// With the shared options: the module, the threads of each frame and quietness.
struct RenderOptions : SharedOptions {
    EffectPlugin plugin = EffectPlugin::kAex;  // --plugin; --module names its file or bundle
    bool gpu = false;                          // --gpu: the OpenFX plug-in on the OpenCL device
    std::string input;                         // "-": standard input
    std::string output;                 // "-": standard output, in the format that `format` names
    std::optional<std::string> format;  // --format: standard output's, by an extension
    EffectSettings effect;
    std::optional<pqhost::Depth> depth;   // the render depth; unset: defaultRenderDepth
    std::optional<SampleDepth> outDepth;  // unset: the input's, or the least held without loss
    Compression compression;
    LayerWindow window = LayerWindow::kDisplay;  // --window: what of each image is tiled
    std::optional<std::string> part;  // --part: the one subimage rendered; unset: every one
    bool autoOrient = false;  // --auto-orient: each image turned as shown before it is tiled
    A_long downsample = 1;    // 1 to 16
    bool classic = false;     // frame setup and render, not the smart commands
    bool acceptCap = false;   // a result over the host's limit is written cut, not refused
    unsigned jobs = 0;        // frames of a sequence in flight; 0: the default
    std::optional<FrameList> frames;
    bool skipExisting = false;  // outputs that exist are left alone, their frames not rendered
    MissingFrames missingFrames = MissingFrames::kFail;  // frames whose input is missing
    std::optional<std::uint64_t> memoryLimit;  // bytes the run's frames may hold; unset: default
    // A subimage whose output host images take more renders in bands of rows of at most this.
    std::uint64_t bandBytes = kDefaultBandBytes;
};

// Throws UsageError for unknown options, missing or malformed values and values out of range.
// Options apply in the order given, so "--expand 10 --left 0" expands all sides but the left.
RenderOptions parseRenderOptions(std::span<const std::string> args);

// The options of a command that renders as `render` does and takes options of its own besides
// (farm): `takeOwn(option, arguments)` answers whether it took an option that render lacks,
// `help` names the options that an unknown one is matched against.
struct OwnOptions {
    std::function<bool(std::string_view option, Arguments& arguments)> takeOwn;
    std::string_view help;
    std::string_view command;  // as messages name it
};
RenderOptions parseRenderOptions(Arguments& arguments, const OwnOptions& own);

}  // namespace cli
