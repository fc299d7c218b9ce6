// The commands that only report: the modes, and what the module says of itself.
#include <cstdio>

#include "base/arguments.h"
#include "base/cli_error.h"
#include "commands/commands.h"
#include "commands/help_text.h"
#include "commands/shared_options.h"
#include "effect/effect_runner.h"
#include "effect/square_tiles.h"
#include "effect/tiling_modes.h"
#include "pqhost/records.h"

namespace cli {
namespace {

// Takes the bytes from the highest down, with shifts of 24, 16, 8 and 0: 0x41424344 reads "ABCD".
std::string fourCharCode(A_long code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((static_cast<A_u_long>(code) >> shift) & 0xFFu);
    return text;
}

// A localisable category "$$$/key=Stylize" as the host shows it, with the key after it.
std::string categoryText(const std::string& category) {
    // The shown name starts after the last '=', so "$$$/key=Stylize" becomes "Stylize
    // ($$$/key=Stylize)". Text without the prefix or without any '=' comes back unchanged.
    const std::size_t equals = category.rfind('=');
    if (!category.starts_with("$$$/") || equals == std::string::npos) return category;
    return category.substr(equals + 1) + "  (" + category + ")";
}

}  // namespace

int runModes(std::span<const std::string> args) {
    if (asksForHelp(args)) {
        printText(kModesHelp);
        return kExitSuccess;
    }
    if (!args.empty()) throw UsageError("modes takes no arguments");
    std::printf("%-4s %-22s %-14s %s\n", "No.", "Mode", "Blend Borders", "Tiles");
    // Each name is copied into a std::string because %s needs a terminated string; the copy lives
    // until printf returns. The column widths repeat those of the heading above and must change
    // with them.
    for (const TilingModeEntry& mode : tilingModes())
        std::printf(
            "%-4d %-22s %-14s %s\n", mode.value, std::string(mode.name).c_str(),
            mode.blends ? "applies" : "off",
            tilesSquare(mode.value) ? "the top-left square of the short side" : "the whole input");
    std::printf("(12 is the menu's separator line, not a mode.)\n");
    return kExitSuccess;
}

int runAbout(std::span<const std::string> args) {
    if (asksForHelp(args)) {
        printText(kAboutHelp);
        return kExitSuccess;
    }
    SharedOptions options;
    Arguments arguments(args);
    while (!arguments.empty()) {
        if (!arguments.nextIsOption()) {
            // Asked again after nextIsOption(), so that running out of arguments ends the loop and
            // is not reported as a stray positional.
            if (arguments.empty()) break;
            throw UsageError("about takes no arguments, only --module PATH");
        }
        const std::string_view option = arguments.takeOption();
        // With kModuleOnly, an option that is not taken here falls through to the unknown-option
        // error, which is given this command's own help text.
        if (!takeSharedOption(option, arguments, SharedOptionsTaken::kModuleOnly, options))
            throw unknownOption(option, kAboutHelp);
    }
    const std::filesystem::path path = options.modulePath();
    // The runner is built before the first line is printed, so a module that cannot be loaded
    // leaves no half-written report on standard output.
    const EffectRunner runner(path);
    std::printf("Module file:    %s\n", path.c_str());
    std::printf("What the module registers, as it reports it:\n");
    for (const pqhost::Registration& r : runner.registrations()) {
        std::printf("  Name:         %s\n", r.name.c_str());
        std::printf("  Match name:   %s\n", r.match_name.c_str());
        std::printf("  Category:     %s\n", categoryText(r.category).c_str());
        std::printf("  Entry point:  %s\n", r.entry_point.c_str());
        std::printf("  Kind:         '%s'\n", fourCharCode(r.kind).c_str());
        std::printf("  API version:  %d.%d\n", r.api_version_major, r.api_version_minor);
        std::printf("  Support:      %s\n", r.support_url.c_str());
    }
    // The version and the About text are asked of the runner and not of a registration, so they
    // are printed once, after the loop, however many effects the module registers.
    std::printf("  Version:      %s (from global setup)\n", runner.version().c_str());
    std::printf(
        "\nThe module's About text, as the host shows it (written for its Windows "
        "build):\n\n%s\n",
        runner.aboutText().c_str());
    return kExitSuccess;
}

}  // namespace cli
