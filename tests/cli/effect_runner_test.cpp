// The tool's view of the module: its mode table agrees with the module's popup, and a frame's
// progress is the host's.
#include "effect/effect_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "effect/tiling_modes.h"
#include "pqhost/pqhost.h"
#include "tool_runner.h"

namespace {

// Popup values count from 1, so a mode's entry is at its value less 1. Each mode is then set in
// turn, and the module's own interface update tells whether it greys out the blend control.
TEST(ModeTable, AgreesWithTheModulesPopupAndItsGreyedOutModes) {
    pqhost::Effect effect(pqhost::Module::load(modulePath()));
    ASSERT_EQ(effect.start(), PF_Err_NONE);
    const PF_ParamIndex tiling = effect.findParam("Tiling").value();
    std::string choices;
    for (const pqhost::ParamDefinition& d : effect.definitions())
        if (d.def.uu.id == tiling) choices = d.popup_choices;
    std::vector<std::string> entries;
    std::stringstream stream(choices);
    for (std::string entry; std::getline(stream, entry, '|');) entries.push_back(entry);
    // The separator takes up a number like any choice, so the 17 entries include it and the modes
    // behind it count past it.
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_EQ(entries[TILING_SEPARATOR - 1], "(-");

    for (const cli::TilingModeEntry& mode : cli::tilingModes()) {
        EXPECT_EQ(entries[static_cast<std::size_t>(mode.value - 1)], mode.name);
        effect.setParam(tiling, mode.value);
        const pqhost::CommandResult ui = effect.updateParamsUi();
        // Exactly one update is required before element 0 is read.
        ASSERT_EQ(ui.ui_updates.size(), 1u);
        const bool greyed = (ui.ui_updates[0].def.ui_flags & PF_PUI_DISABLED) != 0;
        EXPECT_EQ(greyed, !mode.blends) << mode.name;
    }
}

// Fills pixel n, counted row by row, with channels that repeat at different periods, alpha first.
// The float branch leaves 0 to 1 on purpose: green reaches 2 and blue is -0.25.
template <typename Pixel>
pqhost::Image patterned(A_long width, A_long height) {
    pqhost::Image image = cli::packedImage(pqhost::depthOf<Pixel>(), width, height);
    for (A_long y = 0; y < height; ++y)
        for (A_long x = 0; x < width; ++x) {
            const auto n = static_cast<unsigned>(y * width + x);
            using Channel = decltype(Pixel::alpha);
            if constexpr (std::is_same_v<Pixel, PF_PixelFloat>)
                image.at<Pixel>(x, y) = {1.0f, static_cast<float>(n % 7) / 7.0f,
                                         static_cast<float>(n % 3), -0.25f};
            else
                image.at<Pixel>(x, y) = {
                    static_cast<Channel>(n * 3 % 200), static_cast<Channel>(n * 11 % 250),
                    static_cast<Channel>(n % 256), static_cast<Channel>(255 - n % 256)};
        }
    return image;
}

// The 20 by 10 input grows by 60 + 50 columns and 70 + 40 rows to 130 by 120. 4096 / 130 is 31.5,
// cut to 31 whole rows a step, so the fourth step has only 120 - 93 = 27 rows left.
template <typename Pixel>
void expectRowsReportedAsRendered() {
    SCOPED_TRACE(pqhost::depthName(pqhost::depthOf<Pixel>()));
    cli::EffectRunner runner(modulePath());
    runner.apply(cli::EffectSettings{TILING_TWIST, 60, 50, 70, 40, 35.0});
    const pqhost::Image input = patterned<Pixel>(20, 10);
    std::vector<std::pair<A_long, A_long>> progress;
    const cli::RenderedFrame frame =
        runner.render(input, cli::FrameRequest{1, false, 1},
                      [&](A_long done, A_long total) { progress.emplace_back(done, total); });

    ASSERT_EQ(frame.image.width(), 20 + 60 + 50);
    ASSERT_EQ(frame.image.height(), 10 + 70 + 40);
    // 120 rows of 130 pixels, iterated 31 rows (4096 pixels) at a time, then all once more.
    EXPECT_EQ(progress, (std::vector<std::pair<A_long, A_long>>{
                            {31, 120}, {62, 120}, {93, 120}, {120, 120}, {120, 120}}));
}

// The same reports are expected at every depth, although the pixels differ in bytes: a step is
// measured in pixels.
TEST(EffectRunner, ReportsTheRowsThatTheHostsIterateSuitesReport) {
    expectRowsReportedAsRendered<PF_Pixel>();
    expectRowsReportedAsRendered<PF_Pixel16>();
    expectRowsReportedAsRendered<PF_PixelFloat>();
}

}  // namespace
