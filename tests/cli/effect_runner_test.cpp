// The tool's view of the module: its mode table agrees with the module's popup, and a frame
// rendered in bands is the frame rendered in one piece.
#include "effect_runner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "pqhost/pqhost.h"
#include "tiling_modes.h"
#include "tool_runner.h"

namespace {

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
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_EQ(entries[TILING_SEPARATOR - 1], "(-");

    for (const cli::TilingModeEntry& mode : cli::tilingModes()) {
        EXPECT_EQ(entries[static_cast<std::size_t>(mode.value - 1)], mode.name);
        effect.setParam(tiling, mode.value);
        const pqhost::CommandResult ui = effect.updateParamsUi();
        ASSERT_EQ(ui.ui_updates.size(), 1u);
        const bool greyed = (ui.ui_updates[0].def.ui_flags & PF_PUI_DISABLED) != 0;
        EXPECT_EQ(greyed, !mode.blends) << mode.name;
    }
}

template <typename Pixel>
cli::Image patterned(cli::Depth depth, A_long width, A_long height) {
    cli::Image image = cli::makeImage(width, height, depth);
    auto& pixels = cli::pixelsOf<Pixel>(image);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto n = static_cast<unsigned>(i);
        if constexpr (std::is_same_v<Pixel, PF_PixelFloat>)
            pixels[i] = {1.0f, static_cast<float>(n % 7) / 7.0f, static_cast<float>(n % 3), -0.25f};
        else
            pixels[i] = {static_cast<decltype(Pixel::alpha)>(n * 3 % 200),
                         static_cast<decltype(Pixel::alpha)>(n * 11 % 250),
                         static_cast<decltype(Pixel::alpha)>(n % 256),
                         static_cast<decltype(Pixel::alpha)>(255 - n % 256)};
    }
    return image;
}

template <typename Pixel>
void expectBandsEqualOnePiece(cli::Depth depth) {
    SCOPED_TRACE(std::string(cli::depthName(depth)));
    cli::EffectRunner runner(modulePath());
    runner.apply(cli::EffectSettings{TILING_TWIST, 60, 50, 70, 40, 35.0});
    const cli::Image input = patterned<Pixel>(depth, 20, 10);

    const cli::RenderedFrame whole = runner.render(input, cli::FrameRequest{});
    std::vector<std::pair<A_long, A_long>> progress;
    const cli::RenderedFrame banded = runner.render(
        input, cli::FrameRequest{1, false, 2, 40},
        [&](A_long done, A_long total) { progress.emplace_back(done, total); });

    ASSERT_EQ(whole.image.width, 20 + 60 + 50);
    ASSERT_EQ(whole.image.height, 10 + 70 + 40);
    ASSERT_EQ(banded.image.width, whole.image.width);
    ASSERT_EQ(banded.image.height, whole.image.height);
    const auto& a = cli::pixelsOf<Pixel>(whole.image);
    const auto& b = cli::pixelsOf<Pixel>(banded.image);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Pixel)), 0);
    // 120 rows in bands of at least 64 rows.
    EXPECT_EQ(progress, (std::vector<std::pair<A_long, A_long>>{{64, 120}, {120, 120}}));
}

TEST(EffectRunner, AFrameRenderedInBandsIsTheFrameRenderedInOnePiece) {
    expectBandsEqualOnePiece<PF_Pixel8>(cli::Depth::Bits8);
    expectBandsEqualOnePiece<PF_Pixel16>(cli::Depth::Bits16);
    expectBandsEqualOnePiece<PF_PixelFloat>(cli::Depth::Float32);
}

}  // namespace
