/*
 * Turns the command line into a filled RenderOptions in two stages. One loop takes the arguments
 * in the order given, offering each option to the shared options first, then to render's own, then
 * to the calling command's hook, and an option that none of them takes ends in a usage error. The
 * rules that join several options are checked only after the loop, when the values are final, so
 * they hold whatever order the user typed. Small parsers turn the word-valued options into enum
 * values or throw.
 */
#include "commands/render_options.h"

#include "base/arguments.h"
#include "base/cli_error.h"
#include "base/limits.h"
#include "base/standard_streams.h"
#include "commands/help_text.h"
#include "effect/tiling_modes.h"
#include "sequences/memory_budget.h"

namespace cli {
namespace {

// Goes through the same bounds, 0 to kMaxExpand, for the four sides and for --expand, and `option`
// is passed along so that a message can name the one typed.
A_long expandAmount(std::string_view option, std::string_view text) {
    return static_cast<A_long>(parseWholeNumber(option, text, 0, kMaxExpand));
}

// Compares the exact text instead of reading a number, so "016" is refused although it equals 16.
pqhost::Depth parseDepth(std::string_view text) {
    if (text == "8") return pqhost::Depth::k8;
    if (text == "16") return pqhost::Depth::k16;
    if (text == "32") return pqhost::Depth::kFloat;
    throw UsageError("--depth expects 8, 16 or 32, not '" + std::string(text) + "'");
}

// The names listed in the message are written by hand, so a depth added to sampleDepthNamed has to
// be added here too.
SampleDepth parseOutDepth(std::string_view text) {
    if (const std::optional<SampleDepth> depth = sampleDepthNamed(text)) return *depth;
    throw UsageError("--out-depth expects 8, 10, 16, half or 32, not '" + std::string(text) + "'");
}

LayerWindow parseWindow(std::string_view text) {
    if (text == "display") return LayerWindow::kDisplay;
    if (text == "data") return LayerWindow::kData;
    throw UsageError("--window expects display or data, not '" + std::string(text) + "'");
}

// "error" gives the default value, which lets a later "--missing-frames error" undo an earlier
// "skip".
MissingFrames parseMissingFrames(std::string_view text) {
    if (text == "error") return MissingFrames::kFail;
    if (text == "skip") return MissingFrames::kSkip;
    if (text == "hold") return MissingFrames::kHold;
    throw UsageError("--missing-frames expects error, skip or hold, not '" + std::string(text) +
                     "'");
}

EffectPlugin parsePlugin(std::string_view text) {
    if (text == "aex") return EffectPlugin::kAex;
    if (text == "ofx") return EffectPlugin::kOfx;
    throw UsageError("--plugin expects aex or ofx, not '" + std::string(text) + "'");
}

// "-" stands for a single image on standard input or output, whose format no name tells.
void checkStandardStreams(const RenderOptions& options) {
    // Both may be "-" at once, since the two ends are independent; the --frames message then names
    // the input.
    const bool in = isStandardStream(options.input);
    const bool out = isStandardStream(options.output);
    if ((in || out) && options.frames)
        throw UsageError("'-' (standard " + std::string(in ? "input" : "output") +
                         ") holds a single image: not with --frames");
    // With the next check this makes '-' as output and --format a pair: either one without the
    // other is refused.
    if (out && !options.format)
        throw UsageError("standard output ('-') needs --format to say what to write it as");
    if (!out && options.format)
        throw UsageError("--format is standard output's ('-'); a file's format is its extension");
    if (out && options.skipExisting)
        throw UsageError("--skip-existing leaves finished files alone; standard output is none");
}

}  // namespace

RenderOptions parseRenderOptions(std::span<const std::string> args) {
    Arguments arguments(args);
    // The null hook is an empty std::function, which the loop tests before calling, so for plain
    // render an option it does not know goes straight to the unknown-option error.
    return parseRenderOptions(arguments, {nullptr, kRenderHelp, "render"});
}

RenderOptions parseRenderOptions(Arguments& arguments, const OwnOptions& own) {
    RenderOptions options;
    std::vector<std::string> positional;
    bool pluginGiven = false;
    while (!arguments.empty()) {
        // Positionals are gathered wherever they stand between options. Emptiness is tested again
        // after nextIsOption, so nothing is taken should that call use up the last argument.
        if (!arguments.nextIsOption()) {
            if (!arguments.empty()) positional.emplace_back(arguments.takePositional());
            continue;
        }
        const std::string_view option = arguments.takeOption();
        // Comes before the chain below, so a name that the shared options take never reaches a
        // branch here.
        if (takeSharedOption(option, arguments, SharedOptionsTaken::kAll, options)) continue;
        EffectSettings& effect = options.effect;
        if (option == "--tiling") {
            effect.mode = parseTilingMode(arguments.takeValue());
        } else if (option == "--right") {
            effect.right = expandAmount(option, arguments.takeValue());
        } else if (option == "--left") {
            effect.left = expandAmount(option, arguments.takeValue());
        } else if (option == "--down") {
            effect.down = expandAmount(option, arguments.takeValue());
        } else if (option == "--up") {
            effect.up = expandAmount(option, arguments.takeValue());
        } else if (option == "--expand") {
            const A_long amount = expandAmount(option, arguments.takeValue());
            // Overwrites sides set earlier: "--left 0 --expand 10" ends with left at 10, while the
            // reverse order leaves it at 0.
            effect.right = effect.left = effect.down = effect.up = amount;
        } else if (option == "--blend") {
            effect.blendPercent = parseDecimal(option, arguments.takeValue(), 0.0, 100.0);
        } else if (option == "--depth") {
            options.depth = parseDepth(arguments.takeValue());
        } else if (option == "--out-depth") {
            options.outDepth = parseOutDepth(arguments.takeValue());
        } else if (option == "--auto-orient") {
            arguments.refuseValue();
            options.autoOrient = true;
        } else if (option == "--window") {
            options.window = parseWindow(arguments.takeValue());
        } else if (option == "--format") {
            // Stored as typed. The lookup that follows drops its result, so all it can add here is
            // an early refusal of the name.
            options.format = std::string(arguments.takeValue());
            (void)outputFormatNamed(*options.format);
        } else if (option == "--part") {
            options.part = std::string(arguments.takeValue());
        } else if (option == "--compression") {
            // Kept as text, like --part above; neither name is checked during parsing.
            options.compression.method = std::string(arguments.takeValue());
        } else if (option == "--quality") {
            options.compression.quality =
                static_cast<int>(parseWholeNumber(option, arguments.takeValue(), 1, 100));
        } else if (option == "--progressive") {
            arguments.refuseValue();
            options.compression.progressive = true;
        } else if (option == "--downsample") {
            options.downsample =
                static_cast<A_long>(parseWholeNumber(option, arguments.takeValue(), 1, 16));
        } else if (option == "--accept-cap") {
            arguments.refuseValue();
            options.acceptCap = true;
        } else if (option == "--plugin") {
            options.plugin = parsePlugin(arguments.takeValue());
            // The default is already kAex, so the value alone cannot tell "--plugin aex" from no
            // --plugin at all; the --gpu check below needs the difference.
            pluginGiven = true;
        } else if (option == "--gpu") {
            arguments.refuseValue();
            options.gpu = true;
        } else if (option == "--classic") {
            arguments.refuseValue();
            options.classic = true;
        } else if (option == "--jobs") {
            // The range starts at 1, so 0 can only mean that --jobs was not given.
            options.jobs = static_cast<unsigned>(
                parseWholeNumber(option, arguments.takeValue(), 1, kMaxThreads));
        } else if (option == "--frames") {
            options.frames = parseFrameList(arguments.takeValue());
        } else if (option == "--memory-limit") {
            options.memoryLimit = parseMemorySize(option, arguments.takeValue());
        } else if (option == "--band-size") {
            options.bandBytes = parseMemorySize(option, arguments.takeValue());
        } else if (option == "--missing-frames") {
            options.missingFrames = parseMissingFrames(arguments.takeValue());
        } else if (option == "--skip-existing") {
            arguments.refuseValue();
            // A switch is only ever turned on; repeating it changes nothing, and no later option
            // turns it off.
            options.skipExisting = true;
        } else if (!own.takeOwn || !own.takeOwn(option, arguments)) {
            // The hook is asked last, so a command's own option cannot replace one of render's.
            // The suggestion is drawn from the command's own help text.
            throw unknownOption(option, own.help);
        }
    }
    if (positional.size() != 2)
        throw UsageError(std::string(own.command) + " needs INPUT and OUTPUT (" +
                         std::to_string(positional.size()) + " given)");
    // Must be set before checkStandardStreams, which looks for '-' in these two fields.
    options.input = positional[0];
    options.output = positional[1];
    checkStandardStreams(options);
    if (options.gpu) {
        // Only a kAex that the user asked for conflicts with --gpu. The default one is switched to
        // kOfx just below.
        if (options.plugin == EffectPlugin::kAex && pluginGiven)
            throw UsageError(
                "--gpu renders through the OpenFX plug-in on OpenCL, which the After Effects "
                "module has no path for: not with --plugin aex");
        // Set before the OpenFX checks, so that --gpu alone is held to them as well.
        options.plugin = EffectPlugin::kOfx;
    }
    if (options.plugin == EffectPlugin::kOfx) {
        // Names the option that led here, so the message fits what was typed; with both given,
        // --gpu is named.
        const std::string plugin = options.gpu ? "--gpu" : "--plugin ofx";
        if (options.classic)
            throw UsageError("--classic is the After Effects host's; not with " + plugin);
        // An unset depth never equals k16, so leaving --depth out passes.
        if (options.depth == pqhost::Depth::k16)
            throw UsageError(
                "--depth 16 runs the After Effects host's 16-bit pixels (0 to 32768), which the "
                "OpenFX plug-in does not take: leave --depth out or use 8 or 32 with " +
                plugin);
    }
    return options;
}

}  // namespace cli
