// The bash completion written from the tool's help: option values complete to their choices,
// values without fixed choices to nothing, and paths to file names.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "temp_directory.h"
#include "tool_runner.h"

namespace {

// What the completion offers for the words typed, the last being the one completed, in a
// directory that holds the file "shot.png".
std::string completions(const std::vector<std::string>& words) {
    // Each call gets a fresh directory with a single file, so completing file names can offer
    // nothing but "shot.png".
    const TempDirectory dir;
    std::ofstream(dir / "shot.png") << "a file to complete";
    std::string typed;
    // Quoting keeps an empty word as a word of its own. No word may itself hold a single quote.
    for (const std::string& word : words) typed += " '" + word + "'";
    // The command name takes index 0 of COMP_WORDS, so the number of typed words is the index of
    // the last one: for "render", "s" it is 2.
    const std::string script = "source '" + std::string(PARQUELL_BASH_COMPLETION) +
                               "'; COMP_WORDS=(parquell" + typed +
                               "); COMP_CWORD=" + std::to_string(words.size()) +
                               "; _parquell; printf '%s\\n' \"${COMPREPLY[@]}\"";
    ToolRunOptions options;
    options.tool = "/bin/bash";
    options.workingDirectory = dir.path();
    const ToolRun run = runTool({"-c", script}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    // The exit status is that of the final printf, so an earlier command that fails shows here,
    // through its message.
    EXPECT_EQ(run.err, "");
    // With no candidates printf still prints one newline, which is turned into an empty string.
    return run.out == "\n" ? "" : run.out;
}

TEST(ToolCompletion, OptionValuesCompleteToTheirChoicesAndNothingElse) {
    const struct {
        // Bash splits words at "=", so "--out-depth=h" is given as three words.
        std::vector<std::string> words;
        // One candidate a line, in the order offered, as the comparison is exact. Where "s" should
        // offer nothing, "shot.png" would show a wrong fallback to file names.
        std::string offered;
    } cases[] = {
        {{"render", "in.png", "out.tif", "--compression", "l"}, "lzw\n"},
        {{"render", "in.png", "out.exr", "--compression", "p"}, "packbits\npiz\npxr24\n"},
        {{"render", "in.png", "out.png", "--compression", "9"}, "9\n"},
        {{"render", "in.png", "out.png", "--depth", ""}, "8\n16\n32\n"},
        {{"render", "in.png", "out.png", "--out-depth", "=", "h"}, "half\n"},
        {{"render", "in.png", "out.png", "--missing-frames", "="}, "error\nskip\nhold\n"},
        {{"render", "in.png", "out.png", "--tiling", "checker-f"},
         "checker-flip-h\nchecker-flip-v\nchecker-flip-45-deg\n"},
        {{"render", "in.png", "-", "--format", "j"}, "jpg\n"},
        {{"render", "in.png", "out.png", "--frames", ""}, ""},
        {{"render", "in.png", "out.png", "--expand", ""}, ""},
        {{"render", "in.png", "out.png", "--memory-limit", "s"}, ""},
        {{"demo", "--threads", ""}, ""},
        {{"render", "in.exr", "out.png", "--part", "s"}, ""},
        {{"render", "in.png", "out.png", "--module", "s"}, "shot.png\n"},
        {{"render", "s"}, "shot.png\n"},
        {{"render", "in.png", "out.png", "--mi"}, "--missing-frames\n"},
    };
    for (const auto& c : cases) {
        std::string typed;
        for (const std::string& word : c.words) typed += word + " ";
        SCOPED_TRACE(typed);
        EXPECT_EQ(completions(c.words), c.offered);
    }
}

}  // namespace
