/*
 * Checks how the render command line becomes options, and which input is refused. Most tests pass
 * an argument list through one parse helper and then compare the fields of the result, or expect a
 * cli::UsageError. The rest call the help text, the help lookup and the name suggestion directly.
 * No test shares state with another, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/arguments.h"
#include "base/cli_error.h"
#include "base/limits.h"
#include "base/nearest_name.h"
#include "commands/help_text.h"
#include "commands/render_options.h"

namespace {

cli::RenderOptions parse(std::vector<std::string> args) { return cli::parseRenderOptions(args); }

// The help text writes the limits out; they are the ones the options are checked against.
TEST(RenderOptions, TheHelpStatesTheLimitsThatTheOptionsAreCheckedAgainst) {
    // The phrases are built from the constants, so changing a limit without rewording the help
    // fails here.
    const std::string limits[] = {
        "0 to " + std::to_string(kMaxExpand),
        "the host's limit of " + std::to_string(kMaxLayerSize) + " pixels a side",
    };
    for (const std::string& limit : limits)
        EXPECT_NE(cli::kRenderHelp.find(limit), std::string_view::npos) << limit;
}

TEST(RenderOptions, DefaultsAreThoseOfTheEffectAndTheInput) {
    const cli::RenderOptions o = parse({"in.png", "out.png"});
    EXPECT_EQ(o.input, "in.png");
    EXPECT_EQ(o.output, "out.png");
    EXPECT_EQ(o.effect.mode, TILING_REPEAT);
    // One sum covers four margins because a negative margin is refused by the parser, so a total
    // of 0 means each is 0.
    EXPECT_EQ(o.effect.right + o.effect.left + o.effect.down + o.effect.up, 0);
    EXPECT_EQ(o.effect.blendFixed(), 0);
    EXPECT_FALSE(o.depth);
    EXPECT_EQ(o.downsample, 1);
    EXPECT_FALSE(o.classic);
    EXPECT_FALSE(o.frames);
}

TEST(RenderOptions, EveryOptionIsReadInBothSpellings) {
    // Order matters here: --expand=7 sets all four sides, then --left and --up replace two of
    // them, leaving 7 on the right and down. The file names sit among the options on purpose, the
    // first being the input and the second the output.
    const cli::RenderOptions o =
        parse({"--tiling", "checker-flip-h", "in.png",    "--expand=7", "--left",
               "0",        "--up=20000",     "--blend",   "12.5",       "--depth",
               "16",       "--downsample=4", "--classic", "--threads",  "3",
               "--jobs=2", "--module",       "m.so",      "--quiet",    "out.png"});
    EXPECT_EQ(o.effect.mode, TILING_CHECKER_FLIP_H);
    EXPECT_EQ(o.effect.right, 7);
    EXPECT_EQ(o.effect.left, 0);  // applied after --expand
    EXPECT_EQ(o.effect.down, 7);
    EXPECT_EQ(o.effect.up, 20000);
    // 12.5 percent of 65536, which is 1.0 in 16.16 fixed point.
    EXPECT_EQ(o.effect.blendFixed(), 8192);
    EXPECT_EQ(o.depth, pqhost::Depth::k16);
    EXPECT_EQ(o.downsample, 4);
    EXPECT_TRUE(o.classic);
    EXPECT_EQ(o.threads, 3u);
    EXPECT_EQ(o.jobs, 2u);
    EXPECT_EQ(o.module, std::filesystem::path("m.so"));
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.input, "in.png");
    EXPECT_EQ(o.output, "out.png");
}

TEST(RenderOptions, BlendPercentRoundsToTheSlidersFixedPoint) {
    // The result is rounded to nearest, not cut off: 0.001 percent is 0.655 and gives 1, while
    // 33.3 percent is 21823.488 and gives 21823. A trailing percent sign is accepted.
    const std::pair<const char*, PF_Fixed> cases[] = {
        {"0", 0}, {"100", 65536}, {"50", 32768}, {"33.3", 21823}, {"0.001", 1}, {"25%", 16384}};
    for (const auto& [text, fixed] : cases)
        EXPECT_EQ(parse({"a.png", "b.png", "--blend", text}).effect.blendFixed(), fixed) << text;
}

TEST(RenderOptions, MalformedAndOutOfRangeValuesAreUsageErrors) {
    // Some of these would pass a looser number parser: 1e2 equals 100 but exponents are refused,
    // and the twenty-digit value does not fit in 64 bits, so it must be reported rather than
    // wrapped. A flag such as --classic refuses a value.
    const std::vector<std::vector<std::string>> cases = {
        {"a.png"},
        {"a.png", "b.png", "c.png"},
        {"a.png", "b.png", "--bogus"},
        {"a.png", "b.png", "--right"},
        {"a.png", "b.png", "--right", "20001"},
        {"a.png", "b.png", "--left", "-1"},
        {"a.png", "b.png", "--up", "1.5"},
        {"a.png", "b.png", "--down", "99999999999999999999"},
        {"a.png", "b.png", "--expand", ""},
        {"a.png", "b.png", "--blend", "100.01"},
        {"a.png", "b.png", "--blend", "-5"},
        {"a.png", "b.png", "--blend", "nan"},
        {"a.png", "b.png", "--blend", "inf"},
        {"a.png", "b.png", "--blend", "1e2"},
        {"a.png", "b.png", "--tiling", "sideways"},
        {"a.png", "b.png", "--tiling", "12"},
        {"a.png", "b.png", "--depth", "24"},
        {"a.png", "b.png", "--downsample", "0"},
        {"a.png", "b.png", "--downsample", "17"},
        {"a.png", "b.png", "--threads", "0"},
        {"a.png", "b.png", "--jobs", "x"},
        {"a.png", "b.png", "--frames", "9-1"},
        {"a.png", "b.png", "--classic=yes"},
    };
    for (const auto& args : cases) {
        std::string joined;
        // The quotes keep an empty argument visible in the failure message.
        for (const auto& a : args) joined += "'" + a + "' ";
        EXPECT_THROW(parse(args), cli::UsageError) << joined;
    }
}

TEST(RenderOptions, MessagesNameTheOptionAndTheValue) {
    try {
        parse({"a.png", "b.png", "--right", "20001"});
        // Reached only when parse returns without throwing.
        FAIL();
    } catch (const cli::UsageError& e) {
        // The limit is spelled out here, so a new kMaxExpand means editing this text too.
        EXPECT_STREQ(e.what(), "--right '20001' is out of range (0 to 20000)");
    }
    try {
        parse({"a.png", "b.png", "--blend", "half"});
        FAIL();
    } catch (const cli::UsageError& e) {
        EXPECT_STREQ(e.what(), "--blend expects a number, not 'half'");
    }
}

TEST(Arguments, DoubleDashEndsOptionsAndHelpIsFoundBeforeIt) {
    const cli::RenderOptions o = parse({"--expand", "1", "--", "--odd.png", "out.png"});
    EXPECT_EQ(o.input, "--odd.png");
    const std::vector<std::string> help{"a.png", "--help"};
    EXPECT_TRUE(cli::asksForHelp(help));
    // After the double dash, -h is a plain argument and no longer a request for help.
    const std::vector<std::string> literal{"--", "-h"};
    EXPECT_FALSE(cli::asksForHelp(literal));
}

TEST(NearestName, SuggestsANameOnlyForASlipOfTheFingers) {
    const std::vector<std::string> names = {"--expand", "--up", "--down", "--tiling"};
    const struct {
        const char* typed;
        const char* expected;  // null: no suggestion
    } cases[] = {
        {"--expnad", "--expand"},   // two neighbours swapped
        {"--EXPAND", "--expand"},   // case
        {"--expan", "--expand"},    // a letter dropped
        {"--tilling", "--tiling"},  // a letter added
        {"--dwn", "--down"},       {"--colour", nullptr}, {"-e", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> nearest = cli::nearestName(c.typed, names);
        if (c.expected == nullptr)
            EXPECT_FALSE(nearest) << c.typed << " -> " << *nearest;
        else
            EXPECT_EQ(nearest.value_or("none"), c.expected) << c.typed;
    }
}

}  // namespace
