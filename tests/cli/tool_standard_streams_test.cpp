// "-" as INPUT reads an image from standard input, its format told by its bytes; as OUTPUT it
// writes the image to standard output, in the format --format names, once whole. Either way
// the bytes are those of the same render between files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

// Steps of 4099 (0x1003) fill both the high and the low byte, so a loss of depth to 8 bits would
// show. The values wrap at 16 bits: sample 15 is 61485, sample 16 is 65584 - 65536 = 48.
std::vector<std::uint16_t> samples(std::size_t count) {
    std::vector<std::uint16_t> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<std::uint16_t>(i * 4099 % 65536);
    return values;
}

// Shared by the runs that are compared with each other, so that only the streams differ between
// them. With --quiet a successful run is expected to print nothing on standard error.
const std::vector<std::string> kEffect{"--tiling", "unfold", "--expand", "3", "--quiet"};

// Extra arguments go last, after the shared effect; "-" can stand for either name.
std::vector<std::string> render(const std::string& in, const std::string& out,
                                std::vector<std::string> more = {}) {
    std::vector<std::string> args{"render", in, out};
    args.insert(args.end(), kEffect.begin(), kEffect.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Each format is rendered four ways: file to file as the reference, then with standard input,
// standard output, and both in place of the files. The 5x4 image of 3 channels takes 60 samples.
TEST(ToolStandardStreams, AnImageGoesThroughStandardInputAndOutputAsThroughFiles) {
    const TempDirectory dir;
    for (const char* extension : {".png", ".tif", ".exr", ".dpx", ".jpg"}) {
        SCOPED_TRACE(extension);
        const std::string name = std::string("in") + extension;
        // JPEG holds 8 bits per channel, so its input is written from bytes.
        const bool eightBit = std::string(extension) == ".jpg";
        if (eightBit)
            writeRaw(dir / name, 5, 4, 3, std::vector<std::uint8_t>(60, 77));
        else
            writeRaw(dir / name, 5, 4, 3, samples(60));
        const std::string file = (dir / ("file" + std::string(extension))).string();
        ASSERT_EQ(runTool(render(dir / name, file)).status, 0);
        const std::string format = std::string(extension).substr(1);

        ToolRunOptions fromInput;
        fromInput.standardInput = dir / name;
        const std::string read = (dir / ("read" + std::string(extension))).string();
        const ToolRun in = runTool(render("-", read), fromInput);
        ASSERT_EQ(in.status, 0) << in.err;

        ToolRunOptions toOutput;
        toOutput.standardOutput = dir / "written";
        const ToolRun out = runTool(render(dir / name, "-", {"--format", format}), toOutput);
        ASSERT_EQ(out.status, 0) << out.err;
        EXPECT_EQ(out.err, "");

        ToolRunOptions both = fromInput;
        both.standardOutput = dir / "through";
        // The option is joined with "=" here and given as two arguments above, so both spellings
        // are covered.
        const ToolRun through = runTool(render("-", "-", {"--format=" + format}), both);
        ASSERT_EQ(through.status, 0) << through.err;

        if (format == "dpx") {  // whose header records the file's name
            // The bytes may differ in that header, so the decoded samples are compared instead.
            const std::vector<float> expected = readRaw<float>(file).samples;
            EXPECT_EQ(readRaw<float>(read).samples, expected);
            std::filesystem::rename(dir / "written", dir / "written.dpx");
            std::filesystem::rename(dir / "through", dir / "through.dpx");
            EXPECT_EQ(readRaw<float>(dir / "written.dpx").samples, expected);
            EXPECT_EQ(readRaw<float>(dir / "through.dpx").samples, expected);
        } else {
            EXPECT_EQ(contents(read), contents(file));
            EXPECT_EQ(contents(dir / "written"), contents(file));
            EXPECT_EQ(contents(dir / "through"), contents(file));
        }
        // Just two of these exist in a round, the .dpx pair only after the renames; remove returns
        // false for a missing file and does not throw.
        for (const char* left : {"written", "through", "written.dpx", "through.dpx"})
            std::filesystem::remove(dir / left);
    }
}

// Run without --quiet, so there is a summary to place. Mixed into standard output it would corrupt
// the image, which is why out.png is read back as well. The format name in capitals is accepted
// too.
TEST(ToolStandardStreams, TheSummaryOfStandardOutputGoesToStandardError) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 2, 2, 3, std::vector<std::uint8_t>(12, 9));
    ToolRunOptions toOutput;
    toOutput.standardOutput = dir / "out.png";
    const ToolRun run = runTool({"render", dir / "in.png", "-", "--format", "PNG"}, toOutput);
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(run.err.rfind("wrote standard output: 2x2 8-bit, Repeat", 0), 0u) << run.err;
    EXPECT_EQ(readRaw<std::uint8_t>(dir / "out.png").spec.width, 2);
}

// Arguments that contradict each other end with status 2; a stream that turns out to be empty,
// unreadable or full ends with status 1.
TEST(ToolStandardStreams, WhatStandardStreamsCannotDoIsRefused) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 2, 2, 3, std::vector<std::uint8_t>(12, 9));
    // Both streams are temporaries, closed at the end of their statements, so the files are
    // complete before a tool reads them.
    std::ofstream(dir / "empty");
    std::ofstream(dir / "text") << "not an image";
    const std::string in = (dir / "in.png").string();
    const struct {
        std::vector<std::string> args;  // after "render"
        const char* input;              // standard input, under the test's folder
        const char* output;             // where standard output goes; empty: captured
        int status;
        // How standard error must go on after "parquell render: "; text that follows it is not
        // compared.
        std::string message;
    } cases[] = {
        {{"-", "out#.png", "--frames", "1-2"},
         "in.png",
         "",
         2,
         "'-' (standard input) holds a single image: not with --frames"},
        {{in, "-"}, "", "", 2, "standard output ('-') needs --format to say what to write it as"},
        {{in, "out.png", "--format", "png"},
         "",
         "",
         2,
         "--format is standard output's ('-'); a file's format is its extension"},
        {{in, "-", "--format", "gif"},
         "",
         "",
         2,
         "--format expects png, jpg, jpeg, webp, tif, tiff, dpx or exr, not 'gif'"},
        {{in, "-", "--format", "png", "--skip-existing"},
         "",
         "",
         2,
         "--skip-existing leaves finished files alone; standard output is none"},
        {{"-", "out.png"}, "empty", "", 1, "standard input is empty: give it an image"},
        {{"-", "out.png"},
         "text",
         "",
         1,
         "cannot read standard input: OpenImageIO could not find a format reader for standard "
         "input"},
        {{in, "-", "--format", "png"},
         "",
         "/dev/full",
         1,
         "cannot write standard output: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args{"render"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRunOptions options;
        // The relative out.png of some cases lands in this folder, where the check of its entries
        // would find it.
        options.workingDirectory = dir.path();
        if (*c.input != '\0') options.standardInput = dir / c.input;
        // Taken as it stands, unlike the input: /dev/full is absolute. It opens normally and fails
        // on write with "No space left on device".
        if (*c.output != '\0') options.standardOutput = c.output;
        const ToolRun run = runTool(args, options);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.rfind("parquell render: " + c.message, 0), 0u) << run.err;
        // Shows that nothing was printed where standard output was captured; with an output path
        // given, runTool leaves this empty anyway.
        EXPECT_EQ(run.out, "");
        // A refused run leaves neither an out.png nor a temporary file beside the three inputs.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"empty", "in.png", "text"}));
    }
}

}  // namespace
