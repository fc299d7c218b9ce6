/*
 * Tests the way from command-line text to the files of a run: the placeholder in a file name, the
 * list of frame numbers, the plan that pairs each frame's input with its output, and the text that
 * names frames to the user. planFrames takes patterns and a parsed list together, so its tests
 * rest on the rules of the first two. Refusals are UsageErrors. Tests of links and aliases build
 * them in a temporary folder, since a path's spelling alone cannot show them.
 */
#include "sequences/frame_pattern.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/cli_error.h"
#include "sequences/frame_inputs.h"
#include "sequences/frame_plan.h"
#include "temp_directory.h"

namespace {

struct PatternCase {
    const char* path;
    int frame;
    const char* expected;
};

TEST(FramePattern, HashesAndPrintfPlaceholdersNumberFrames) {
    // The number of # signs is the least width: four turn 7 into 0007, while one leaves 12 as it
    // is.
    const PatternCase cases[] = {
        {"shot.####.png", 7, "shot.0007.png"},
        {"shot.#.png", 12, "shot.12.png"},
        {"shot_%04d.exr", 42, "shot_0042.exr"},
        {"shot_%d.exr", 42, "shot_42.exr"},
        {"dir/f%02d.tif", 123, "dir/f123.tif"},  // wider numbers are not cut
        {"a#b/####", 5, "a#b/0005"},             // only the file name is searched
    };
    for (const PatternCase& c : cases) {
        const auto pattern = cli::findFramePattern(c.path);
        ASSERT_TRUE(pattern) << c.path;
        EXPECT_EQ(pattern->pathOf(c.frame), c.expected);
    }
}

TEST(FramePattern, PlainNamesHaveNoneAndTwoAreRefused) {
    // No placeholder here: a percent sign without d, another conversion, a zero without a width,
    // and a # in the folder's name.
    for (const char* path : {"shot.png", "100%.png", "%x.png", "%0d.png", "#dir/a.png"})
        EXPECT_FALSE(cli::findFramePattern(path)) << path;
    EXPECT_THROW(cli::findFramePattern("a##_%03d.png"), cli::UsageError);
    // A run of # signs is one placeholder, so two runs are two.
    EXPECT_THROW(cli::findFramePattern("##_##.png"), cli::UsageError);
}

TEST(FrameList, RangesStepsSingleFramesAndListsInTheOrderGiven) {
    EXPECT_EQ(cli::parseFrameList("3-6"), (cli::FrameList{3, 4, 5, 6}));
    EXPECT_EQ(cli::parseFrameList("5"), (cli::FrameList{5}));
    // Steps count from the start and the end is a bound: 1, 5, 9, as 13 lies past 10.
    EXPECT_EQ(cli::parseFrameList("1-10:4"), (cli::FrameList{1, 5, 9}));
    // A repeated frame keeps its first place: the 2 after 1-3 is dropped.
    EXPECT_EQ(cli::parseFrameList("20,1-3,2,7-7:5"), (cli::FrameList{20, 1, 2, 3, 7}));
    EXPECT_EQ(cli::parseFrameList("0-999999").size(), 1000000u);
}

TEST(FrameList, RefusesMalformedReversedNegativeAndHugeLists) {
    // A list holds at most 1000000 frames. 0-1000000 has one too many, and so has the last text,
    // where the limit applies to the sum of its parts. A step needs a range, so 5:2 fails, and
    // blanks are not skipped.
    for (const char* text :
         {"", "-", "1-", "-3", "a-b", "5-3", "1-2-3", "1..3", " 1-3", "1-99999999999", "0-1000000",
          "1,", ",1", "1,,2", "1-5:0", "1-5:", "5:2", "1-5:-1", "0-999999,1000000"})
        EXPECT_THROW(cli::parseFrameList(text), cli::UsageError) << "'" << text << "'";
}

TEST(FramePlan, SequenceAndSingleImageNeedMatchingPatternsAndFrames) {
    const auto plan = cli::planFrames("in.####.png", "out/o_%03d.png", cli::FrameList{9, 10, 11});
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].input, "in.0009.png");
    EXPECT_EQ(plan[2].output, "out/o_011.png");
    EXPECT_EQ(plan[1].frame, 10);
    EXPECT_EQ(cli::planFrames("a.png", "b.png", std::nullopt).size(), 1u);

    // In turn: a placeholder in the input only, in the output only, in both but without frames,
    // and frames without a placeholder.
    EXPECT_THROW(cli::planFrames("in.####.png", "out.png", cli::FrameList{1, 2}), cli::UsageError);
    EXPECT_THROW(cli::planFrames("in.png", "out.####.png", cli::FrameList{1, 2}), cli::UsageError);
    EXPECT_THROW(cli::planFrames("in.####.png", "out.####.png", std::nullopt), cli::UsageError);
    EXPECT_THROW(cli::planFrames("in.png", "out.png", cli::FrameList{1, 2}), cli::UsageError);
}

TEST(FramePlan, AnOutputNamingAnInputIsRefused) {
    const TempDirectory dir;
    const auto input = dir / "in.png";
    { std::ofstream(input) << "x"; }
    // A hard link is the same file under a name that no cleaning of the path would reveal.
    std::filesystem::create_hard_link(input, dir / "link.png");
    EXPECT_THROW(cli::planFrames(input, input, std::nullopt), cli::UsageError);
    EXPECT_THROW(cli::planFrames(input, (dir / "." / "in.png").string(), std::nullopt),
                 cli::UsageError);
    EXPECT_THROW(cli::planFrames(input, dir / "link.png", std::nullopt), cli::UsageError);
    // A sequence whose outputs are other frames' inputs.
    EXPECT_THROW(cli::planFrames("f%d.png", "f%01d.png", cli::FrameList{1, 2, 3}), cli::UsageError);
    EXPECT_NO_THROW(cli::planFrames(input, dir / "out.png", std::nullopt));
}

TEST(FramePlan, ASequencesOutputsAreCheckedAgainstItsInputsByName) {
    const TempDirectory dir;
    std::filesystem::create_directory(dir / "in");
    std::filesystem::create_directory_symlink(dir / "in", dir / "alias");
    // The frames' files are never created, only their folders, so the check has to work on names.
    const auto path = [&](const char* name) { return (dir / name).string(); };
    // Frame 2's output is frame 12's input; without frame 12 nothing is overwritten.
    EXPECT_THROW(cli::planFrames(path("in/a#.png"), path("in/a1#.png"), cli::FrameList{2, 12}),
                 cli::UsageError);
    EXPECT_NO_THROW(cli::planFrames(path("in/a#.png"), path("in/a1#.png"), cli::FrameList{2, 3}));
    // The same directory under another name.
    EXPECT_THROW(
        cli::planFrames(path("in/f.####.png"), path("alias/f.%04d.png"), cli::FrameList{7}),
        cli::UsageError);
    EXPECT_THROW(cli::planFrames(path("in/####.png"), path("./in/%04d.png"), cli::FrameList{7}),
                 cli::UsageError);
    // Frame 7 is read from f.0007.png and written to f.007.png: the widths differ, so the names do
    // too.
    EXPECT_NO_THROW(
        cli::planFrames(path("in/f.####.png"), path("in/f.%03d.png"), cli::FrameList{7, 8}));
    EXPECT_NO_THROW(cli::planFrames(path("in/f.####.png"), path("f.####.png"), cli::FrameList{7}));
}

TEST(FrameListText, RunsBecomeRangesAndALongListEndsWithACount) {
    // The last case lists twelve entries, 1 to 23, and counts the rest in frames, not in entries:
    // the range 25-27 makes 3 more.
    const struct {
        std::vector<int> frames;
        const char* expected;
    } cases[] = {
        {{20}, "20"},
        {{20, 31, 32, 33, 40}, "20, 31-33, 40"},
        {{1, 3, 5}, "1, 3, 5"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1-10"},
        {{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 26, 27},
         "1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23 and 3 more"},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::frameListText(c.frames), c.expected);
}

}  // namespace
