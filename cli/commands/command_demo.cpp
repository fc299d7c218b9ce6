/*
 * Renders a small test card through the effect in each tiling mode and writes the results as one
 * contact sheet. The options are parsed and the output format, the source date and the output
 * directory dealt with first, so that bad usage is refused before the module is loaded. One
 * EffectRunner then serves all the cells: renderCell() sets it up anew each time, and the finished
 * cells gather in panels, one panel for each mode. The sheet is composed and written only when all
 * the panels are there.
 */
#include <chrono>
#include <cstdio>

#include "base/arguments.h"
#include "base/cli_error.h"
#include "commands/commands.h"
#include "commands/help_text.h"
#include "commands/progress_bar.h"
#include "commands/render_options.h"
#include "commands/shared_options.h"
#include "effect/effect_runner.h"
#include "effect/tiling_modes.h"
#include "files/image_file.h"
#include "files/output_format.h"
#include "files/source_date.h"
#include "outputs/interrupted_writes.h"
#include "outputs/stale_temporary_files.h"
#include "sheet/contact_sheet.h"
#include "sheet/test_card.h"

namespace cli {
namespace {

// The card is small so that the whole sheet fits a page; each side is expanded by the card's
// size, so every cell shows the card and its eight neighbours.
constexpr A_long kCardSize = 32;
constexpr A_long kDemoExpand = kCardSize;
constexpr double kDemoBlendPercent = 100.0;
// A cell is 32 + 2 x 32 = 96 pixels a side, the size of the card once expanded. It follows from
// the same two constants as the render settings, so a change of the card's size moves both
// together.
constexpr SheetLayout kDemoLayout{kCardSize + 2 * kDemoExpand, kCardSize + 2 * kDemoExpand, 2, 4};

struct DemoOptions : SharedOptions {
    std::filesystem::path output = "parquell-demo.png";
};

DemoOptions parseDemoOptions(std::span<const std::string> args) {
    DemoOptions options;
    Arguments arguments(args);
    int positional = 0;
    while (!arguments.empty()) {
        if (!arguments.nextIsOption()) {
            // Emptiness is tested again after nextIsOption(), so that takePositional() is called
            // only while an argument is left.
            if (arguments.empty()) break;
            // The count is compared before it is raised: the first positional sees 0 and passes,
            // the second sees 1 and is refused.
            if (positional++ > 0) throw UsageError("demo takes at most one OUTPUT");
            options.output = arguments.takePositional();
            continue;
        }
        const std::string_view option = arguments.takeOption();
        if (!takeSharedOption(option, arguments, SharedOptionsTaken::kAll, options))
            throw unknownOption(option, kDemoHelp);
    }
    return options;
}

// %g drops trailing zeros, so 0.0 reads "blend 0%" and 100.0 "blend 100%".
std::string percentText(double percent) {
    char text[32];
    std::snprintf(text, sizeof text, "blend %g%%", percent);
    return text;
}

// The settings stay in the runner that all the cells share, so they must be applied before each
// render; otherwise a cell would show the mode or blend of the one before it.
SheetCell renderCell(EffectRunner& runner, const pqhost::Image& card, TilingMode mode, double blend,
                     unsigned threads) {
    EffectSettings settings{mode, kDemoExpand, kDemoExpand, kDemoExpand, kDemoExpand, blend};
    runner.apply(settings);
    RenderedFrame frame = runner.render(card, FrameRequest{1, false, threads});
    return SheetCell{std::move(frame.image), percentText(blend)};
}

}  // namespace

int runDemo(std::span<const std::string> args) {
    if (asksForHelp(args)) {
        printText(kDemoHelp);
        return kExitSuccess;
    }
    const DemoOptions options = parseDemoOptions(args);
    const OutputFormat& format = outputFormatOf(options.output);
    if (!format.holds(SampleDepth::k8) || !format.holdsAlpha)
        throw UsageError("the contact sheet is 8-bit with alpha: write it as .png, .webp or .tif");
    (void)sourceDateTime();  // a malformed value is refused before any file is written
    removeTemporaryFilesOnInterrupt();
    const std::filesystem::path directory = options.output.parent_path();
    // The output is known by its device and inode, not by its name, so the sweep spares it under
    // whatever path it is met.
    const auto isOutput = [&options](dev_t device, ino_t inode) {
        return isFile(options.output, device, inode);
    };
    // A bare file name has an empty parent path, which stands for the current directory.
    removeStaleTemporaryFiles(directory.empty() ? std::filesystem::path(".") : directory, isOutput);
    const auto start = std::chrono::steady_clock::now();

    EffectRunner runner(options.modulePath());
    const pqhost::Image card = makeTestCard(kCardSize);
    const auto modes = tilingModes();
    std::vector<SheetPanel> panels;
    {
        // The bar lives only in this block, so it is gone before the sheet is composed and the
        // result line printed.
        ProgressBar bar(stderr, ProgressBar::wanted(stderr, options.quiet),
                        static_cast<long>(modes.size()), "modes");
        for (const TilingModeEntry& mode : modes) {
            SheetPanel panel{std::to_string(mode.value) + " " + std::string(mode.name), {}};
            panel.cells.push_back(renderCell(runner, card, mode.value, 0.0, options.threads));
            // A mode without blending still gets a second cell, with a caption and no image, so
            // that every panel holds two.
            panel.cells.push_back(mode.blends ? renderCell(runner, card, mode.value,
                                                           kDemoBlendPercent, options.threads)
                                              : SheetCell{std::nullopt, "no blending"});
            panels.push_back(std::move(panel));
            bar.advance();
        }
    }
    const std::vector<std::string> heading{"Parquell: the tiling modes",
                                           "Test card " + std::to_string(kCardSize) + " x " +
                                               std::to_string(kCardSize) + ", expanded by " +
                                               std::to_string(kDemoExpand) +
                                               " pixels on each side; Blend Borders 0% and 100%."};
    const pqhost::Image sheet = composeContactSheet(heading, panels, kDemoLayout);
    writeImageFile(options.output, sheet);

    if (!options.quiet) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("wrote the contact sheet %s: %dx%d, %zu modes, %.2f s\n",
                    options.output.c_str(), sheet.width(), sheet.height(), modes.size(),
                    elapsed.count());
    }
    return kExitSuccess;
}

}  // namespace cli
