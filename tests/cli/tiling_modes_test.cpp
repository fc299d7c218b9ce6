#include "effect/tiling_modes.h"

#include <gtest/gtest.h>

#include "base/cli_error.h"
#include "tiling_mode_table.h"

namespace {

struct ModeCase {
    const char* text;
    TilingMode expected;
};

TEST(TilingModes, EntryTextsMatchRegardlessOfCaseBlanksAndDashes) {
    const ModeCase cases[] = {
        {"Repeat", TILING_REPEAT},
        {"repeat", TILING_REPEAT},
        {"Checker Flip H", TILING_CHECKER_FLIP_H},
        {"checker-flip-h", TILING_CHECKER_FLIP_H},
        {"CHECKERFLIPV", TILING_CHECKER_FLIP_V},
        {"checker 180 deg", TILING_CHECKER_180},
        {"Checker-Flip-45-deg", TILING_CHECKER_FLIP_45},
        {"checker 90 deg ccw", TILING_CHECKER_90_CCW},
        {"checker-90-deg-cw", TILING_CHECKER_90_CW},
        {"none", TILING_NONE},
        {"turn cw", TILING_TURN_CW},
        {"Turn-CCW", TILING_TURN_CCW},
        {"brick", TILING_BRICK},
        {"1", TILING_REPEAT},
        {"11", TILING_NONE},
        {"13", TILING_TURN_CW},
        {"17", TILING_BRICK},
    };
    for (const ModeCase& c : cases) EXPECT_EQ(cli::parseTilingMode(c.text), c.expected) << c.text;
}

TEST(TilingModes, EveryEntryParsesBackToItsValue) {
    for (const cli::TilingModeEntry& entry : cli::tilingModes()) {
        EXPECT_EQ(cli::parseTilingMode(entry.name), entry.value);
        EXPECT_EQ(cli::parseTilingMode(std::to_string(entry.value)), entry.value);
    }
}

TEST(TilingModes, SeparatorAndUnknownTextsAreRefused) {
    for (const char* text : {"12", "(-", "0", "18", "-1", "", "   ", "checker", "repeat2", "1.5"})
        EXPECT_THROW(cli::parseTilingMode(text), cli::UsageError) << "'" << text << "'";
}

TEST(TilingModes, AreTheEffectsModesWithoutTheSeparator) {
    std::size_t next = 0;
    for (const TilingModeFacts& mode : kTilingModes) {
        if (mode.value == TILING_SEPARATOR) {
            EXPECT_EQ(cli::findTilingMode(mode.value), nullptr);
            continue;
        }
        ASSERT_LT(next, cli::tilingModes().size());
        const cli::TilingModeEntry& entry = cli::tilingModes()[next++];
        EXPECT_EQ(entry.value, mode.value);
        EXPECT_EQ(entry.name, mode.popupName);
        EXPECT_EQ(entry.blends, mode.blendedSeams != BlendedSeams::None) << entry.name;
    }
    EXPECT_EQ(next, cli::tilingModes().size());
}

}  // namespace
