// The built tool against bad input: each case ends with a one-line message naming the
// problem, exit status 2 for usage errors and 1 for other failures, and no file left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

// Runs the tool's render command over a table of bad command lines and checks the exit status, the
// error text and the directory listing after each. Every row gets a temporary directory of its
// own, filled by makeInputs, and substitute turns the row's DIR/ arguments into paths inside it,
// so no case sees what another left behind. The later tests take what a row cannot express: an
// output that already exists, a sequence that fails midway, a directory without write permission
// and errors outside render.
struct BadCase {
    const char* what;
    std::vector<std::string> args;  // after "render"; IN is the good input, DIR the directory
    int status;
    // Searched for as a substring, so a row can give the fixed words and leave out the temporary
    // directory's path, which is not known when the table is written.
    const char* message;  // a part of the tool's message
};

// Inputs for the cases: a good image, a truncated one, a float one, one too wide, a text file,
// a plain file, a directory and an OpenFX bundle's folder.
void makeInputs(const TempDirectory& dir) {
    // The bytes step by 138 modulo 251 (0, 138, 25, 163 and so on) and repeat only after 251 of
    // them. A row of pixels is 128 bytes, so neighbouring rows differ and the file has real data
    // to cut.
    std::vector<std::uint8_t> noise(32 * 32 * 4);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    writeRaw(dir / "in.png", 32, 32, 4, noise);
    std::filesystem::copy_file(dir / "in.png", dir / "cut.png");
    // Half the length keeps the PNG signature and header and loses the end, so the file still
    // looks like a PNG and fails only as it is read.
    std::filesystem::resize_file(dir / "cut.png", std::filesystem::file_size(dir / "in.png") / 2);
    writeRaw(dir / "float.exr", 2, 2, 4, std::vector<float>(16, 0.5f));
    // The side of 30001 pixels is what the size limit case relies on. One row of one channel keeps
    // the samples at 30001 bytes.
    writeRaw(dir / "wide.png", 30001, 1, 1, std::vector<std::uint8_t>(30001, 7));
    std::ofstream(dir / "text.png") << "not an image\n";
    std::ofstream(dir / "plain") << "a file, not a directory\n";
    // Named like an image so that what it is, not its extension, has to be the reason for refusing
    // it as input, output or module.
    std::filesystem::create_directory(dir / "folder.png");
    // Just the folder layout with nothing inside: the bundle has to be recognised without finding
    // a plugin binary in it.
    std::filesystem::create_directories(dir / "Parquell.ofx.bundle" / "Contents");
}

// Only a DIR/ at the very start is replaced; searching backwards from position 0 can match nowhere
// else. The rest is joined as written, so DIR/./in.png keeps its dot and names the input by a
// second spelling, which the case of an output that is the input needs.
std::string substitute(const std::string& arg, const TempDirectory& dir) {
    if (arg.rfind("DIR/", 0) == 0) return (dir / arg.substr(4)).string();
    return arg;
}

TEST(ToolErrors, EachBadInputFailsCleanlyWithAClearMessage) {
    // Rows whose command line is wrong by itself expect 2, and rows that depend on what is on the
    // disk expect 1. An output that names the input also counts as a usage error.
    const std::vector<BadCase> cases = {
        {"missing input", {"DIR/none.png", "DIR/out.png"}, 1, "input not found: '"},
        {"input is a directory", {"DIR/folder.png", "DIR/out.png"}, 1, "input is a directory"},
        {"truncated input", {"DIR/cut.png", "DIR/out.png"}, 1, "cannot read '"},
        {"not an image", {"DIR/text.png", "DIR/out.png"}, 1, "cannot read '"},
        {"input over the size limit", {"DIR/wide.png", "DIR/out.png"}, 1, "input too large: '"},
        {"unknown mode",
         {"DIR/in.png", "DIR/out.png", "--tiling", "spiral"},
         2,
         "unknown tiling mode: 'spiral'"},
        {"mistyped mode",
         {"DIR/in.png", "DIR/out.png", "--tiling", "chekcer-flip-v"},
         2,
         "unknown tiling mode: 'chekcer-flip-v': did you mean 'checker-flip-v'? (see 'parquell "
         "modes')"},
        {"another tool's word for a mode",
         {"DIR/in.png", "DIR/out.png", "--tiling", "mirror"},
         2,
         "unknown tiling mode: 'mirror': did you mean 'unfold'?"},
        {"separator as mode", {"DIR/in.png", "DIR/out.png", "--tiling", "12"}, 2, "separator line"},
        {"amount out of range",
         {"DIR/in.png", "DIR/out.png", "--down", "20001"},
         2,
         "--down '20001' is out of range (0 to 20000)"},
        {"blend out of range",
         {"DIR/in.png", "DIR/out.png", "--blend", "101"},
         2,
         "--blend '101' is out of range (0 to 100)"},
        {"output is the input", {"DIR/in.png", "DIR/./in.png"}, 2, "is an input file"},
        {"output is a directory", {"DIR/in.png", "DIR/folder.png"}, 1, "output is a directory"},
        {"missing output directory", {"DIR/in.png", "DIR/none/out.png"}, 1, "does not exist"},
        {"output directory is a file",
         {"DIR/in.png", "DIR/plain/out.png"},
         1,
         "is not a directory"},
        {"missing module", {"DIR/in.png", "DIR/out.png", "--module", "DIR/none.so"}, 1, "none.so"},
        {"OpenFX bundle as the module",
         {"DIR/in.png", "DIR/out.png", "--module", "DIR/Parquell.ofx.bundle"},
         1,
         "is an OpenFX bundle, which 'parquell render --plugin ofx' renders with"},
        {"directory as the module",
         {"DIR/in.png", "DIR/out.png", "--module", "DIR/folder.png"},
         1,
         "is a directory, not the module's file"},
        {"module without entry points",
         {"DIR/in.png", "DIR/out.png", "--module", PARQUELL_NOT_A_MODULE_PATH},
         1,
         "MainEntry"},
        {"format cannot hold the asked depth",
         {"DIR/in.png", "DIR/out.png", "--out-depth", "32"},
         2,
         "PNG cannot hold 32-bit float pixels"},
        {"format cannot hold the input's depth",
         {"DIR/float.exr", "DIR/out.png"},
         1,
         "which PNG cannot hold"},
        {"unknown output format", {"DIR/in.png", "DIR/out.gif"}, 2, "unsupported output format"},
        {"pattern without frames", {"DIR/in.png", "DIR/out.####.png"}, 2, "give --frames"},
        {"frames without pattern",
         {"DIR/in.png", "DIR/out.png", "--frames", "1-3"},
         2,
         "frame number pattern"},
        {"unknown option",
         {"DIR/in.png", "DIR/out.png", "--colour", "red"},
         2,
         "unknown option '--colour'"},
        {"mistyped option",
         {"DIR/in.png", "DIR/out.png", "--expnad", "10"},
         2,
         "unknown option '--expnad': did you mean '--expand'? (try 'parquell render --help')"},
        {"missing output", {"DIR/in.png"}, 2, "render needs INPUT and OUTPUT"},
        {"short option", {"DIR/in.png", "DIR/out.png", "-e", "10"}, 2, "unknown option '-e'"},
        {"bad frame list",
         {"DIR/in#.png", "DIR/out#.png", "--frames", "1-5:0"},
         2,
         "bad frame list '1-5:0'"},
        {"quality of a lossless format",
         {"DIR/in.png", "DIR/out.png", "--quality", "90"},
         2,
         "--quality applies to JPEG and WebP"},
        {"unknown compression",
         {"DIR/in.png", "DIR/out.tif", "--compression", "dwaa"},
         2,
         "--compression 'dwaa' is not one of TIFF's"},
        {"compression of an uncompressed format",
         {"DIR/in.png", "DIR/out.dpx", "--compression", "zip"},
         2,
         "--compression does not apply to DPX, which is stored uncompressed"},
        {"a depth only DPX holds",
         {"DIR/in.png", "DIR/out.tif", "--out-depth", "10"},
         2,
         "TIFF cannot hold 10-bit pixels"},
    };
    for (const BadCase& c : cases) {
        // All rows share the checks below, so without this a failure would not tell which row it
        // came from.
        SCOPED_TRACE(c.what);
        const TempDirectory dir;
        makeInputs(dir);
        // Taken after makeInputs and before the run: the checks at the end compare against exactly
        // this state.
        const std::vector<std::string> before = dir.entries();
        const std::string input = contents(dir / "in.png");
        std::vector<std::string> args{"render"};
        for (const std::string& arg : c.args) args.push_back(substitute(arg, dir));

        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        const std::string message = lastLine(run.err);
        EXPECT_EQ(message + "\n", run.err);  // one line, the tool's own, no library's before it
        EXPECT_EQ(message.rfind("parquell render: ", 0), 0u) << run.err;
        EXPECT_NE(message.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(dir.entries(), before);  // no output, no temporary file
        // This matters most for the row whose output is DIR/./in.png, where missing that both
        // names mean one file would overwrite the input.
        EXPECT_EQ(contents(dir / "in.png"), input);
    }
}

TEST(ToolErrors, AFailedRenderKeepsAnExistingOutputAsItWas) {
    const TempDirectory dir;
    makeInputs(dir);
    // The text is no image, so any rewriting of the output would change it. The truncated input
    // makes the render fail after its header was readable.
    std::ofstream(dir / "out.png") << "the previous picture";
    const ToolRun run = runTool({"render", dir / "cut.png", dir / "out.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(contents(dir / "out.png"), "the previous picture");
}

TEST(ToolErrors, AFailingFrameStopsTheSequenceAndNamesTheFrame) {
    const TempDirectory dir;
    writeRaw(dir / "f1.png", 2, 2, 4, std::vector<std::uint8_t>(16, 9));
    // Frame 2's header reads, so the sequence starts; its last chunk is damaged.
    writeRaw(dir / "f2.png", 2, 2, 4, std::vector<std::uint8_t>(16, 9));
    {
        // Opening for both reading and writing keeps the content, where writing alone would empty
        // the file. The last byte of a PNG belongs to the checksum of its end chunk, so replacing
        // it leaves the header and the length as they were. The enclosing block closes the stream,
        // so the byte is on disk before the tool runs.
        std::fstream png(dir / "f2.png", std::ios::in | std::ios::out | std::ios::binary);
        png.seekp(-1, std::ios::end);
        png.put('\x55');
    }
    // One job makes the frames run in order, so frame 1 is finished when frame 2 fails and the
    // listing below is predictable.
    const ToolRun run = runTool({"render", (dir / "f#.png").string(), (dir / "o#.png").string(),
                                 "--frames", "1-2", "--jobs", "1", "--quiet"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lastLine(run.err).rfind("parquell render: frame 2: ", 0), 0u) << run.err;
    // The finished first frame stays, while the failed one leaves neither an output nor a
    // temporary file.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"f1.png", "f2.png", "o1.png"}));
}

TEST(ToolErrors, AnUnwritableDirectoryIsRefusedBeforeRendering) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    const TempDirectory dir;
    makeInputs(dir);
    std::filesystem::create_directory(dir / "locked");
    // This replaces the whole mode. Read permission stays so that the test can list the directory
    // afterwards, and execute permission so that it can be entered; only creating files in it is
    // barred.
    std::filesystem::permissions(
        dir / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const ToolRun run = runTool({"render", dir / "in.png", dir / "locked" / "out.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write in directory"), std::string::npos) << run.err;
    EXPECT_TRUE(entriesOf(dir / "locked").empty());
}

TEST(ToolErrors, UsageErrorsOfTheToolItself) {
    EXPECT_EQ(runTool({}).status, 2);
    const ToolRun unknown = runTool({"paint"});
    EXPECT_EQ(unknown.status, 2);
    // Before a command is recognised the prefix is the tool's name alone, without the "render"
    // that the table's messages carry.
    EXPECT_EQ(unknown.err, "parquell: unknown command 'paint' (try 'parquell --help')\n");
    EXPECT_EQ(runTool({"modes", "extra"}).status, 2);
    EXPECT_EQ(runTool({"demo", "a.png", "b.png"}).status, 2);
    EXPECT_EQ(runTool({"demo", "sheet.exr"}).status, 2);
    // A module that is not there counts as a failure, not as wrong usage, as in the table's row
    // for render.
    EXPECT_EQ(runTool({"about", "--module", "/nonexistent/Parquell.so"}).status, 1);
}

}  // namespace
