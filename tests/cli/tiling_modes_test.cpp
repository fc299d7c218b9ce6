/*
 * Checks the command line's table of tiling modes in both directions: parseTilingMode turns names
 * and numbers into values, while tilingModes and findTilingMode are compared with a list written
 * out by hand. The table tests and the parsing tests lean on each other, as names taken from the
 * table are fed back into the parser. The value 12 lies within the numbering but is no mode, so
 * texts and lookups of it have to fail like those beyond the ends.
 */
#include "effect/tiling_modes.h"

#include <gtest/gtest.h>

#include <iterator>

#include "base/cli_error.h"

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
        // The decimal text of a value has to be accepted beside its name, so 13 gives "13" and
        // comes back as 13.
        EXPECT_EQ(cli::parseTilingMode(std::to_string(entry.value)), entry.value);
    }
}

TEST(TilingModes, SeparatorAndUnknownTextsAreRefused) {
    // Dashes are ignored in names but not in numbers: were it dropped from "-1", the text would
    // pass as mode 1.
    for (const char* text : {"12", "(-", "0", "18", "-1", "", "   ", "checker", "repeat2", "1.5"})
        EXPECT_THROW(cli::parseTilingMode(text), cli::UsageError) << "'" << text << "'";
}

// The menu as a user sees it: sixteen modes, the separator (12) left out; Unfold, None and
// Slide blend no seam.
TEST(TilingModes, AreTheSixteenModesInMenuOrderWithoutTheSeparator) {
    const cli::TilingModeEntry expected[] = {
        {1, "Repeat", true},
        {2, "Checker Flip H", true},
        {3, "Checker Flip V", true},
        {4, "Unfold", false},
        {5, "Checker 180 deg", true},
        {6, "Checker Flip 45 deg", true},
        {7, "Checker 90 deg CCW", true},
        {8, "Checker 90 deg CW", true},
        {9, "Rosette", true},
        {10, "Random", true},
        {11, "None", false},
        {13, "Turn CW", true},
        {14, "Turn CCW", true},
        {15, "Twist", true},
        {16, "Slide", false},
        {17, "Brick", true},
    };
    // Stops here on a different size, as the loop would otherwise index past the shorter list.
    ASSERT_EQ(cli::tilingModes().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const cli::TilingModeEntry& entry = cli::tilingModes()[i];
        EXPECT_EQ(entry.value, expected[i].value) << i;
        EXPECT_EQ(entry.name, expected[i].name) << i;
        EXPECT_EQ(entry.blends, expected[i].blends) << expected[i].name;
        // Addresses are compared, so the lookup has to return the table's own entry and not a copy
        // of it.
        EXPECT_EQ(cli::findTilingMode(entry.value), &entry) << expected[i].name;
    }
    // 0 and 18 lie just beyond the two ends, and 12 is the gap between them.
    for (const TilingMode outside : {0, 12, 18}) EXPECT_EQ(cli::findTilingMode(outside), nullptr);
}

}  // namespace
