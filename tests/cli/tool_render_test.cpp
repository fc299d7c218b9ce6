// The built tool end to end on small generated files: every depth through PNG, TIFF and
// OpenEXR, the 16-bit scale, sequences, the size cap, the demo, paths and the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ae_effect.h"
#include "files/channel_mapping.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

// Samples that every channel and pixel tells apart, alpha 0 with colour under it included.
template <typename Sample>
std::vector<Sample> patternedSamples(std::size_t pixels, unsigned seed) {
    // Four samples a pixel. At least one pixel is needed, because samples[3] is written below
    // whatever the count.
    std::vector<Sample> samples(pixels * 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Depends on the sample's index and the seed, so images with different seeds differ: for
        // seed 1 the first 8-bit samples are 101, 138 and 175. The tests use the seed to tell one
        // frame's picture from another's.
        const auto n = static_cast<unsigned>(i) * 37u + seed * 101u;
        // Floats run from -0.5 to 22 * 0.125 - 0.5 = 2.25 in steps of 1/8. Those below 0 and above
        // 1 show a clamp anywhere on the way, and eighths are exact in binary, so equality can be
        // tested.
        if constexpr (std::is_same_v<Sample, float>)
            samples[i] = static_cast<float>(n % 23) * 0.125f - 0.5f;
        else if constexpr (std::is_same_v<Sample, std::uint8_t>)
            samples[i] = static_cast<Sample>(n % 256);
        else
            samples[i] = static_cast<Sample>(n * 409u % 65536);
    }
    // Makes the first pixel fully transparent and leaves its colour as it is, so a step that
    // multiplies by alpha or clears hidden colour is noticed.
    samples[3] = 0;
    return samples;
}

// "Repeat" without blending: output pixel (x, y) shows input pixel
// ((x - left) mod W, (y - up) mod H).
template <typename Sample>
std::vector<Sample> repeated(const std::vector<Sample>& input, int width, int height, int left,
                             int up, int outWidth, int outHeight) {
    std::vector<Sample> out(static_cast<std::size_t>(outWidth * outHeight * 4));
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x) {
            // In C++ the remainder takes the sign of the dividend, so the width is added before
            // the second one. With width 5 and left 2, column 0 gives -2 % 5 = -2, then 3, and so
            // shows input column 3.
            const int sx = ((x - left) % width + width) % width;
            const int sy = ((y - up) % height + height) % height;
            for (int c = 0; c < 4; ++c)
                out[static_cast<std::size_t>((y * outWidth + x) * 4 + c)] =
                    input[static_cast<std::size_t>((sy * width + sx) * 4 + c)];
        }
    return out;
}

// Sends a 5x3 image through the tool in one depth and one pair of formats and compares every
// sample with repeated(). The four sides have different amounts, so exchanged sides cannot cancel
// out: the width is 2 + 5 + 3 = 10 and the height 4 + 3 + 1 = 8.
template <typename Sample>
void expectRepeatThroughFiles(const char* inName, const char* outName) {
    SCOPED_TRACE(std::string(inName) + " -> " + outName);
    const TempDirectory dir;
    const std::vector<Sample> input = patternedSamples<Sample>(5 * 3, 1);
    writeRaw(dir / inName, 5, 3, 4, input);
    const ToolRun run = runTool({"render", dir / inName, dir / outName, "--right", "3", "--left",
                                 "2", "--down", "1", "--up", "4", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const RawImage<Sample> output = readRaw<Sample>(dir / outName);
    EXPECT_EQ(output.spec.width, 10);
    EXPECT_EQ(output.spec.height, 8);
    EXPECT_EQ(output.spec.nchannels, 4);
    // Without a depth option the output has the input's sample type.
    EXPECT_EQ(output.spec.format, typeOf<Sample>());
    EXPECT_EQ(output.samples, repeated(input, 5, 3, 2, 4, 10, 8));
    // The input and the output alone, so no temporary file is left beside them.
    EXPECT_EQ(dir.entries().size(), 2u);
}

// PNG is tried with its integer depths, OpenEXR with float, and TIFF with all three; .tif and
// .tiff both have to be recognised.
TEST(ToolRender, EveryDepthThroughEveryFormat) {
    expectRepeatThroughFiles<std::uint8_t>("in.png", "out.png");
    expectRepeatThroughFiles<std::uint16_t>("in.png", "out.png");
    expectRepeatThroughFiles<float>("in.exr", "out.exr");
    expectRepeatThroughFiles<std::uint8_t>("in.tif", "out.tif");
    expectRepeatThroughFiles<std::uint16_t>("in.tiff", "out.tiff");
    expectRepeatThroughFiles<float>("in.tif", "out.tif");
}

// Every 16-bit code passes unchanged by default, through the float kernel; --depth 16 runs the
// host's 16-bit kernel, whose 32,769 levels keep every other code only.
TEST(ToolRender, EverySixteenBitCodeSurvivesByDefault) {
    const TempDirectory dir;
    // 256 * 256 pixels of one channel hold each of the 65,536 codes exactly once.
    std::vector<std::uint16_t> codes(256 * 256);
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::uint16_t>(i);
    writeRaw(dir / "all.png", 256, 256, 1, codes);
    const ToolRun run = runTool({"render", dir / "all.png", dir / "out.png", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const RawImage<std::uint16_t> out = readRaw<std::uint16_t>(dir / "out.png");
    EXPECT_EQ(out.spec.format, OIIO::TypeDesc::UINT16);
    EXPECT_EQ(out.samples, codes);

    const ToolRun host16 =
        runTool({"render", dir / "all.png", dir / "out16.png", "--depth", "16", "--quiet"});
    ASSERT_EQ(host16.status, 0) << host16.err;
    // The expected codes come from the tool's own conversion functions, so this checks that the
    // render applies that round trip and nothing more, not the conversions themselves.
    std::vector<std::uint16_t> expected(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        expected[i] = cli::hostToFile16(cli::fileToHost16(codes[i]));
    EXPECT_EQ(readRaw<std::uint16_t>(dir / "out16.png").samples, expected);
}

TEST(ToolRender, TheRenderDepthCanDifferFromTheFiles) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 1, 1, 4, std::vector<std::uint8_t>{0, 255, 51, 128});
    const ToolRun run =
        runTool({"render", dir / "in.png", dir / "out.exr", "--depth", "32", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<float> out = readRaw<float>(dir / "out.exr").samples;
    ASSERT_EQ(out.size(), 4u);
    // 0 and 255 are the ends of the 8-bit range and have to become exactly 0 and 1, so they are
    // compared for equality.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 1.0f);
    // Also covers the form --option=value, where the run above gives the value as an argument of
    // its own.
    const ToolRun deep = runTool(
        {"render", dir / "in.png", dir / "out16.png", "--depth=16", "--out-depth=16", "--quiet"});
    ASSERT_EQ(deep.status, 0) << deep.err;
    EXPECT_EQ(readRaw<std::uint16_t>(dir / "out16.png").spec.format, OIIO::TypeDesc::UINT16);
}

TEST(ToolRender, ASequenceRendersEachFrameFromItsOwnInputWithSeveralJobs) {
    const TempDirectory dir;
    std::filesystem::create_directory(dir / "out");
    std::vector<std::vector<std::uint8_t>> inputs;
    // Each frame's number seeds its picture, so a frame rendered from another job's input fails
    // the comparison below.
    for (int frame = 3; frame <= 9; ++frame) {
        inputs.push_back(patternedSamples<std::uint8_t>(4 * 2, static_cast<unsigned>(frame)));
        writeRaw(dir / ("in.000" + std::to_string(frame) + ".png"), 4, 2, 4, inputs.back());
    }
    // The two patterns number differently: #### reads in.0003.png and %03d writes f_003.tif for
    // the same frame.
    const ToolRun run =
        runTool({"render", (dir / "in.####.png").string(), (dir / "out" / "f_%03d.tif").string(),
                 "--frames", "3-9", "--jobs", "3", "--expand", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("7 frames"), std::string::npos) << run.out;
    std::vector<std::string> expectedNames;
    for (int frame = 3; frame <= 9; ++frame) {
        const std::string name = "f_00" + std::to_string(frame) + ".tif";
        expectedNames.push_back(name);
        // An expansion of 1 on each side makes 6x4 of the 4x2 input, with the input's origin at
        // column 1, row 1.
        EXPECT_EQ(readRaw<std::uint8_t>(dir / "out" / name).samples,
                  repeated(inputs[static_cast<std::size_t>(frame - 3)], 4, 2, 1, 1, 6, 4))
            << name;
    }
    // Compares the whole directory, so a frame missing, a frame too many or a temporary file left
    // over fails here.
    EXPECT_EQ(entriesOf(dir / "out"), expectedNames);
}

// A frame counts as written when its output reads whole; one that does not (cut short, not
// an image at all) is rendered again.
TEST(ToolRender, ResumingASequenceSkipsTheFramesAlreadyWritten) {
    for (const std::string extension : {".png", ".tif"}) {
        SCOPED_TRACE(extension);
        const TempDirectory dir;
        for (int frame = 1; frame <= 6; ++frame)
            writeRaw(dir / ("in" + std::to_string(frame) + ".png"), 2, 2, 4,
                     patternedSamples<std::uint8_t>(4, static_cast<unsigned>(frame)));
        // Seed 99 belongs to no input, so outputs 3 and 5 still holding this picture proves that
        // they were not rendered again.
        const std::vector<std::uint8_t> before = patternedSamples<std::uint8_t>(4, 99);
        for (const char* frame : {"3", "5", "4"})
            writeRaw(dir / ("out" + std::string(frame) + extension), 2, 2, 4, before);
        // Takes the last 8 bytes off output 4, which starts as a whole file; output 1 below is no
        // image from its first byte.
        std::filesystem::resize_file(dir / ("out4" + extension),
                                     std::filesystem::file_size(dir / ("out4" + extension)) - 8);
        std::ofstream(dir / ("out1" + extension)) << "not an image";
        // The range 1-6:2 is 1, 3 and 5, and 4-5 adds 4 and names 5 again. The duplicate counts
        // once, so four frames are asked for.
        const std::vector<std::string> args{"render",   dir / "in#.png", dir / ("out#" + extension),
                                            "--frames", "1-6:2,4-5",     "--skip-existing"};
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Frames 1 and 4 are rendered because their outputs are cut short or no image; 3 and 5 are
        // the two already written.
        EXPECT_NE(run.out.find(": 2 frames (2 already written), 2x2"), std::string::npos)
            << run.out;
        for (const char* frame : {"3", "5"})
            EXPECT_EQ(readRaw<std::uint8_t>(dir / ("out" + std::string(frame) + extension)).samples,
                      before);
        for (const int frame : {1, 4})
            EXPECT_EQ(
                readRaw<std::uint8_t>(dir / ("out" + std::to_string(frame) + extension)).samples,
                patternedSamples<std::uint8_t>(4, static_cast<unsigned>(frame)));
        std::vector<std::string> expected{"in1.png", "in2.png", "in3.png",
                                          "in4.png", "in5.png", "in6.png"};
        for (const char* frame : {"1", "3", "4", "5"})  // 2 and 6 not asked for; no temporary
            expected.push_back("out" + std::string(frame) + extension);
        EXPECT_EQ(dir.entries(), expected);
        // After the first run the four outputs read whole, so the same command finds nothing left
        // to do and still succeeds.
        const ToolRun again = runTool(args);
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.out, "nothing to render: the outputs of all 4 frames exist\n");
    }
}

// A TIFF output whose Deflate strip was zeroed in part (as a failing disk zeroes a sector)
// still inflates, to the wrong rows: only the stream's check value tells, and such an output
// is rendered again.
TEST(ToolRender, ResumingRendersATiffWithADamagedStripAgain) {
    const TempDirectory dir;
    // A fixed seed gives the same noise on each run. Noise hardly compresses, so a strip stays
    // near its 200 * 3 * 32 = 19,200 bytes and the offset chosen below falls where it is meant to.
    std::mt19937 random(3);
    std::vector<std::uint8_t> noise(3 * 200 * 100);
    for (std::uint8_t& sample : noise) sample = static_cast<std::uint8_t>(random());
    for (const char* frame : {"1", "2"})
        writeRaw(dir / ("in" + std::string(frame) + ".png"), 200, 100, 3, noise);
    const std::vector<std::string> args{
        "render",        dir / "in#.png", dir / "out#.tif", "--frames", "1-2",
        "--compression", "zip",           "--skip-existing"};
    // With no outputs yet, --skip-existing skips nothing and both frames are written.
    ASSERT_EQ(runTool(args).status, 0);
    const std::filesystem::path damaged = dir / "out1.tif";
    std::vector<char> bytes;
    {
        std::ifstream in(damaged, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The second of the output's four strips of 32 rows, each about 19 KB, in the middle.
    const std::size_t middle = bytes.size() * 3 / 8;
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(middle), 64, '\0');
    std::ofstream(damaged, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Frame 1 is rendered and frame 2 kept, so the damage was found in the first and not wrongly
    // seen in the second.
    EXPECT_NE(run.out.find(": 1 frame (1 already written)"), std::string::npos) << run.out;
    EXPECT_EQ(readRaw<std::uint8_t>(damaged).samples, noise);
}

TEST(ToolRender, MissingInputsFailASequenceBeforeAnyFrameRendersUnlessSkippedOrHeld) {
    const TempDirectory dir;
    std::filesystem::create_directory(dir / "out");
    for (const int frame : {1, 2, 4, 6})
        writeRaw(dir / ("in" + std::to_string(frame) + ".png"), 2, 2, 4,
                 patternedSamples<std::uint8_t>(4, static_cast<unsigned>(frame)));
    // Runs frames 0 to 6 over inputs 1, 2, 4 and 6, so 0, 3 and 5 are missing: one before the
    // first input and two between inputs.
    const auto render = [&](std::vector<std::string> extra) {
        std::vector<std::string> args{"render", dir / "in#.png", dir / "out" / "f#.png", "--frames",
                                      "0-6"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runTool(args);
    };
    const auto outputs = [&] { return entriesOf(dir / "out"); };
    const auto pixelsOf = [&](int frame) {
        return readRaw<std::uint8_t>(dir / "out" / ("f" + std::to_string(frame) + ".png")).samples;
    };

    const ToolRun failed = render({});
    EXPECT_EQ(failed.status, 1);
    // The message is compared whole, as it has to name the missing frames, the first path looked
    // for and both ways to go on.
    EXPECT_EQ(failed.err,
              "parquell render: the inputs of 3 of 7 frames are missing: 0, 3, 5 "
              "(the first: '" +
                  (dir / "in0.png").string() +
                  "'); --missing-frames skip leaves them out, hold renders each "
                  "from the frame before\n");
    EXPECT_TRUE(outputs().empty());

    const ToolRun skipped = render({"--missing-frames", "skip"});
    // Status 3 sets a run that finished despite missing inputs apart from a clean one (0) and from
    // one that failed (1); holding frames returns it too.
    EXPECT_EQ(skipped.status, 3) << skipped.err;
    EXPECT_NE(skipped.out.find(": 4 frames (3 skipped, inputs missing: 0, 3, 5), 2x2"),
              std::string::npos)
        << skipped.out;
    EXPECT_EQ(outputs(), (std::vector<std::string>{"f1.png", "f2.png", "f4.png", "f6.png"}));
    EXPECT_EQ(pixelsOf(4), patternedSamples<std::uint8_t>(4, 4));

    // Emptied so that the seven files counted next all come from the run with hold.
    std::filesystem::remove_all(dir / "out");
    std::filesystem::create_directory(dir / "out");
    const ToolRun held = render({"--missing-frames=hold"});
    EXPECT_EQ(held.status, 3) << held.err;
    EXPECT_NE(held.out.find(": 7 frames (3 held from the frame before, inputs missing: 0, 3, 5)"),
              std::string::npos)
        << held.out;
    EXPECT_EQ(outputs().size(), 7u);
    EXPECT_EQ(pixelsOf(0), patternedSamples<std::uint8_t>(4, 1));  // none before: the first after
    // Frame 3 shows input 2 and frame 5 shows input 4, each the nearest input before it.
    EXPECT_EQ(pixelsOf(3), patternedSamples<std::uint8_t>(4, 2));
    EXPECT_EQ(pixelsOf(5), patternedSamples<std::uint8_t>(4, 4));
    EXPECT_EQ(pixelsOf(6), patternedSamples<std::uint8_t>(4, 6));

    // An input that is there but is no image fails the run whatever the policy, before any
    // frame renders.
    std::filesystem::remove_all(dir / "out");
    std::filesystem::create_directory(dir / "out");
    std::ofstream(dir / "in6.png") << "not an image";
    // The policy covers inputs that are not there. This one exists, so skip does not pass over it,
    // and the message names its frame.
    const ToolRun damaged = render({"--missing-frames", "skip"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.err.rfind("parquell render: frame 6: ", 0), 0u) << damaged.err;
    EXPECT_TRUE(outputs().empty());
}

// A resumed sequence holds each frame from the input that a fresh run holds it from, whichever
// outputs are missing: the held input is decided from the inputs, not from the outputs left.
TEST(ToolRender, ResumingAHeldSequenceRendersEachFrameAsAFreshRun) {
    const TempDirectory dir;
    std::filesystem::create_directory(dir / "out");
    for (const int frame : {2, 4, 5})
        writeRaw(dir / ("in" + std::to_string(frame) + ".png"), 2, 2, 4,
                 patternedSamples<std::uint8_t>(4, static_cast<unsigned>(frame)));
    const auto render = [&](bool resume) {
        std::vector<std::string> args{"render",   dir / "in#.png", dir / "out" / "f#.png",
                                      "--frames", "0-7",           "--missing-frames",
                                      "hold",     "--quiet"};
        if (resume) args.push_back("--skip-existing");
        return runTool(args);
    };
    const auto outputOf = [&](int frame) {
        // The += operators append text to the last part of the path; operator/ would start a new
        // component instead.
        std::filesystem::path path = dir / "out" / "f";
        path += std::to_string(frame);
        return path += ".png";
    };
    // The input each frame shows, with inputs 2, 4 and 5. Frames 0 and 1 have none before them and
    // take the first after, 2; frame 3 takes 2; frames 6 and 7 take 5.
    const int heldFrom[8] = {2, 2, 2, 2, 4, 5, 5, 5};
    // In the first case frame 4 has an input of its own. In the other two, the input to hold
    // belongs to a frame whose output exists and is not rendered again, so it has to be found
    // without rendering that frame.
    const struct {
        const char* what;
        std::vector<int> removed;
    } cases[] = {
        {"held and own frames missing", {0, 4, 6}},
        {"a held frame alone missing", {3}},
        {"the held frames after the last input missing", {6, 7}},
    };
    ASSERT_EQ(render(false).status, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int frame : c.removed) std::filesystem::remove(outputOf(frame));
        const ToolRun resumed = render(true);
        // The inputs are as incomplete as before, so a resumed run returns 3 like a fresh one.
        EXPECT_EQ(resumed.status, 3) << resumed.err;
        // Looks at all eight outputs, those left in place included. Once they agree, the directory
        // is complete again for the next case.
        for (int frame = 0; frame < 8; ++frame)
            EXPECT_EQ(readRaw<std::uint8_t>(outputOf(frame)).samples,
                      patternedSamples<std::uint8_t>(4, static_cast<unsigned>(heldFrom[frame])))
                << "frame " << frame;
    }
}

// A held frame is written with its own time code (and DPX's frame position and id), counted
// from the frame it is held from at the sequence's rate, never that frame's own; without a
// rate, with none.
TEST(ToolRender, AHeldFrameHasItsOwnTimeCode) {
    // A missing attribute gives an empty string, so that having no time code can be compared like
    // any other value.
    const auto timeCode = [](const OIIO::ImageSpec& spec) {
        const OIIO::ParamValue* code = spec.find_attribute("smpte:TimeCode", OIIO::TypeTimeCode);
        return code ? code->get_string() : std::string();
    };
    // For each format, describe writes the header of an input frame and expect checks the header
    // of an output frame. Both take the frame's number, so a held frame is checked against its own
    // number and not that of its source.
    const struct {
        const char* extension;
        std::function<void(OIIO::ImageSpec&, int frame)> describe;
        std::function<void(const OIIO::ImageSpec&, int frame)> expect;
    } cases[] = {
        {".exr",
         [](OIIO::ImageSpec& spec, int frame) {
             const int rate[2] = {24, 1};
             spec.attribute("FramesPerSecond", OIIO::TypeRational, rate);
             // One hour with the frame in the lowest byte. The digits are binary-coded decimal, so
             // or-ing the number in works for the single-digit frames used here. Frame 0 is
             // counted back from 01:00:00:01 to 01:00:00:00.
             const unsigned code[2] = {0x01000000u | static_cast<unsigned>(frame), 0u};
             spec.attribute("smpte:TimeCode", OIIO::TypeTimeCode, code);
         },
         [&](const OIIO::ImageSpec& spec, int frame) {
             EXPECT_EQ(timeCode(spec), "01:00:00:0" + std::to_string(frame));
         }},
        {".dpx",
         [](OIIO::ImageSpec& spec, int frame) {
             spec.attribute("dpx:FrameRate", 24.0f);
             const unsigned code[2] = {0x01000000u | static_cast<unsigned>(frame), 0u};
             spec.attribute("smpte:TimeCode", OIIO::TypeTimeCode, code);
             // Position and id count along with the frame: output 3, held from input 2, has to say
             // 1003 and plate_0003, not 1002 and plate_0002.
             spec.attribute("dpx:FramePosition", static_cast<unsigned>(1000 + frame));
             spec.attribute("dpx:FrameId", "plate_000" + std::to_string(frame));
         },
         [&](const OIIO::ImageSpec& spec, int frame) {
             EXPECT_EQ(timeCode(spec), "01:00:00:0" + std::to_string(frame));
             EXPECT_EQ(spec.get_int_attribute("dpx:FramePosition"), 1000 + frame);
             EXPECT_EQ(spec.get_string_attribute("dpx:FrameId"),
                       "plate_000" + std::to_string(frame));
         }},
        {".dpx",  // no rate: no time code can be counted
         [](OIIO::ImageSpec& spec, int frame) {
             const unsigned code[2] = {0x01000000u | static_cast<unsigned>(frame), 0u};
             spec.attribute("smpte:TimeCode", OIIO::TypeTimeCode, code);
         },
         [&](const OIIO::ImageSpec& spec, int frame) {
             // Frames with inputs of their own keep the codes they came with even without a rate;
             // only the held ones, 0 and 3, lose theirs.
             const bool held = frame == 0 || frame == 3;
             EXPECT_EQ(timeCode(spec), held ? "" : "01:00:00:0" + std::to_string(frame));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        const TempDirectory dir;
        for (const int frame : {1, 2, 4}) {
            // The size is left at 0 here; the 2x2 of the image goes to writeSubimages below.
            OIIO::ImageSpec spec(0, 0, 3, OIIO::TypeDesc::UINT16);
            c.describe(spec, frame);
            writeSubimages(dir / ("in" + std::to_string(frame) + c.extension), {spec}, 2, 2,
                           [](const OIIO::ImageSpec&, std::size_t, std::size_t) { return 0.5f; });
        }
        const ToolRun run = runTool({"render", dir / ("in#" + std::string(c.extension)),
                                     dir / ("out#" + std::string(c.extension)), "--frames", "0-4",
                                     "--missing-frames", "hold", "--quiet"});
        ASSERT_EQ(run.status, 3) << run.err;
        for (int frame = 0; frame <= 4; ++frame) {
            SCOPED_TRACE(frame);  // 0 is held from 1, 3 from 2
            // The samples are read as float for either format, as only the header matters here.
            c.expect(readRaw<float>(dir / ("out" + std::to_string(frame) + c.extension)).spec,
                     frame);
        }
    }
}

TEST(ToolRender, ANonSquareInputInASquareTileModeIsNoted) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 6, 4, 4, patternedSamples<std::uint8_t>(24, 0));
    const ToolRun turned =
        runTool({"render", dir / "in.png", dir / "out.png", "--tiling", "turn-cw"});
    ASSERT_EQ(turned.status, 0) << turned.err;
    // A note and not an error: the run succeeds, and the 4x4 is the shorter side of the 6x4 input
    // squared.
    EXPECT_EQ(turned.err,
              "parquell render: note: Turn CW tiles the top-left 4x4 square of the 6x4 input\n");
    EXPECT_EQ(
        runTool({"render", dir / "in.png", dir / "out.png", "--tiling", "turn-cw", "--quiet"}).err,
        "");
    // Brick tiles the whole rectangle, so the same input gives no note.
    EXPECT_EQ(runTool({"render", dir / "in.png", dir / "out.png", "--tiling", "brick"}).err, "");
}

TEST(ToolRender, ABlendInAModeThatDoesNotBlendIsWarnedOf) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 4, 4, 4, patternedSamples<std::uint8_t>(16, 0));
    for (const char* mode : {"unfold", "none", "slide"}) {
        const ToolRun run = runTool({"render", dir / "in.png", dir / "out.png", "--tiling", mode,
                                     "--blend", "50", "--quiet"});
        ASSERT_EQ(run.status, 0) << run.err;
        // The warning appears in spite of --quiet, unlike the note on square tiles, which --quiet
        // removes.
        EXPECT_EQ(run.err.rfind("parquell render: warning: --blend has no effect in ", 0), 0u)
            << mode << ": " << run.err;
    }
    // A blend of 0 asks for nothing, and Repeat does blend, so neither gives a warning.
    EXPECT_EQ(runTool({"render", dir / "in.png", dir / "out.png", "--tiling", "unfold", "--blend",
                       "0", "--quiet"})
                  .err,
              "");
    EXPECT_EQ(runTool({"render", dir / "in.png", dir / "out.png", "--tiling", "repeat", "--blend",
                       "50", "--quiet"})
                  .err,
              "");
}

TEST(ToolRender, AResultOverTheHostsLimitIsRefusedUnlessTheCapIsAccepted) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 2, 1, 4, patternedSamples<std::uint8_t>(2, 0));
    // 2 + 20000 + 20000 = 40002 pixels wide, 10002 over the limit. The last argument is --quiet,
    // which the runs below replace through back().
    const std::vector<std::string> wide = {"render", dir / "in.png", dir / "out.png", "--right",
                                           "20000",  "--left",       "20000",         "--quiet"};
    const ToolRun refused = runTool(wide);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "parquell render: '" + (dir / "in.png").string() +
                               "': the result would be 40002x1 pixels, over the host's limit "
                               "of 30000 a side, so its right 10002 columns would be cut to "
                               "30000x1; --accept-cap writes it so\n");
    // The refusal comes before the output exists, so the directory still holds the input alone.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.png"});

    // Expanding all four sides takes the height over as well, to 1 + 40000 = 40001, and the
    // message has to give the cut in both directions.
    const ToolRun tall = runTool({"render", dir / "in.png", dir / "out.png", "--expand", "20000"});
    EXPECT_EQ(tall.status, 1);
    EXPECT_NE(tall.err.find("40002x40001 pixels, over the host's limit of 30000 a side, so its "
                            "right 10002 columns and bottom 10001 rows would be cut to "
                            "30000x30000"),
              std::string::npos)
        << tall.err;

    std::vector<std::string> accepted = wide;
    // Putting the option in the place of --quiet also brings back the summary, which is read
    // below.
    accepted.back() = "--accept-cap";
    const ToolRun capped = runTool(accepted);
    ASSERT_EQ(capped.status, 0) << capped.err;
    EXPECT_EQ(capped.err, "parquell render: warning: The layer exceeds maximum size\n");
    EXPECT_NE(capped.out.find(": 30000x1 8-bit, capped from 40002x1, Repeat"), std::string::npos)
        << capped.out;
    const RawImage<std::uint8_t> out = readRaw<std::uint8_t>(dir / "out.png");
    EXPECT_EQ(out.spec.width, 30000);
    EXPECT_EQ(out.spec.height, 1);

    // At half resolution the result is 1 + 10000 + 10000 pixels wide: nothing is cut.
    std::vector<std::string> preview = wide;
    preview.back() = "--downsample=2";
    const ToolRun half = runTool(preview);
    ASSERT_EQ(half.status, 0) << half.err;
    // Neither a warning nor a refusal: the limit is applied to the size rendered, not to the size
    // at full resolution.
    EXPECT_EQ(half.err, "");
    EXPECT_EQ(readRaw<std::uint8_t>(dir / "out.png").spec.width, 20001);
}

// Renders the same settings along both paths and compares the results with each other rather than
// with a stored picture. Only --classic differs between the two commands.
TEST(ToolRender, ClassicAndSmartRenderTheSamePicture) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 9, 6, 4, patternedSamples<std::uint16_t>(9 * 6, 2));
    const std::vector<std::string> common{
        "--tiling", "Checker Flip 45 deg", "--blend", "40", "--expand", "7", "--quiet"};
    std::vector<std::string> smart{"render", dir / "in.png", dir / "smart.png"};
    std::vector<std::string> classic{"render", dir / "in.png", dir / "classic.png", "--classic"};
    smart.insert(smart.end(), common.begin(), common.end());
    classic.insert(classic.end(), common.begin(), common.end());
    ASSERT_EQ(runTool(smart).status, 0);
    ASSERT_EQ(runTool(classic).status, 0);
    EXPECT_EQ(readRaw<std::uint16_t>(dir / "smart.png").samples,
              readRaw<std::uint16_t>(dir / "classic.png").samples);
}

TEST(ToolRender, DownsamplingRendersAtTheReducedSize) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 8, 6, 4, patternedSamples<std::uint8_t>(8 * 6, 3));
    const ToolRun run = runTool({"render", dir / "in.png", dir / "out.png", "--expand", "4",
                                 "--downsample", "2", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const RawImage<std::uint8_t> out = readRaw<std::uint8_t>(dir / "out.png");
    // The layer and the amounts are both halved: 8x6 becomes 4x3 and 4 becomes 2 on each side,
    // which makes 8x7.
    EXPECT_EQ(out.spec.width, 4 + 2 + 2);
    EXPECT_EQ(out.spec.height, 3 + 2 + 2);
}

TEST(ToolRender, TheSummaryNamesTheOutputSizeAndMode) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 5, 3, 4, patternedSamples<std::uint8_t>(15, 0));
    const ToolRun run = runTool({"render", dir / "in.png", dir / "out.png", "--tiling",
                                 "checker-flip-h", "--right", "5", "--blend", "12.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind with position 0 matches at the start only, so the line has to begin with this text
    // while more may follow.
    EXPECT_EQ(
        run.out.rfind(
            "wrote " + (dir / "out.png").string() + ": 10x3 8-bit, Checker Flip H, blend 12.5%", 0),
        0u)
        << run.out;
    EXPECT_EQ(run.err, "");
}

// The summary says what the files hold: the bits stored, every size of a sequence, and at a
// reduced resolution the amounts added there beside those asked for.
TEST(ToolRender, TheSummarySaysWhatWasWritten) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 8, 6, 4, patternedSamples<std::uint8_t>(8 * 6, 0));
    // The samples are handed over as 8-bit, and the attribute asks the TIFF writer to store one
    // bit for each.
    OIIO::ImageSpec bilevel(0, 0, 1, OIIO::TypeDesc::UINT8);
    bilevel.attribute("oiio:BitsPerSample", 1);
    writeSubimages(dir / "bits.tif", {bilevel}, 4, 4,
                   [](const OIIO::ImageSpec&, std::size_t, std::size_t i) {
                       return i % 3 == 0 ? 1.0f : 0.0f;
                   });
    // Frame 2 is the one of another size, 6x3 between two of 4x4, so the summary has to give a
    // range and the warning has to name frame 2.
    for (const auto& [frame, width, height] : {std::tuple{1, 4, 4}, {2, 6, 3}, {3, 4, 4}})
        writeRaw(dir / ("f" + std::to_string(frame) + ".png"), width, height, 4,
                 patternedSamples<std::uint8_t>(static_cast<std::size_t>(width * height), 0));
    // In the first case 31 / 3 gives 10 whole pixels a side, and 8x6 at 1/3 is 3x2 with its
    // partial column kept, so the result is 3 + 20 by 2 + 20. The bilevel cases show that the
    // stored depth stays 1 bit whatever depth is rendered at.
    const struct {
        std::vector<std::string> args;
        std::string summary;  // after "wrote OUTPUT: "
        std::string warnings;
    } cases[] = {
        {{"in.png", "out.png", "--expand", "31", "--downsample", "3"},
         "23x22 8-bit, Repeat, blend 0%, expand right 10 left 10 down 10 up 10 at 1/3 "
         "resolution (--downsample 3; right 31 left 31 down 31 up 31 at full resolution), ",
         ""},
        {{"bits.tif", "out.tif", "--expand", "2"},
         "8x8 1-bit (rendered at 8-bit), Repeat, blend 0%, expand right 2 left 2 down 2 up 2, ",
         ""},
        {{"bits.tif", "out.tif", "--expand", "2", "--depth", "32"},
         "8x8 1-bit (rendered at 32-bit float), Repeat, ",
         ""},
        {{"f#.png", "out#.png", "--frames", "1-3"},
         "3 frames, 4x4 to 6x3 8-bit, Repeat, ",
         "parquell render: warning: the frames differ in size: from 4x4 (frame 1) to 6x3 "
         "(frame 2)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        // The first two arguments are file names and become paths in the directory; the rest are
        // options passed on unchanged.
        std::vector<std::string> args{"render", dir / c.args[0], dir / c.args[1]};
        args.insert(args.end(), c.args.begin() + 2, c.args.end());
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind("wrote " + (dir / c.args[1]).string() + ": " + c.summary, 0), 0u)
            << run.out;
        EXPECT_EQ(run.err, c.warnings);
    }
}

// Runs the tool with its error stream on a terminal, where it draws its progress bar.
ToolRunOptions onTerminal() {
    ToolRunOptions options;
    options.stderrIsTerminal = true;
    return options;
}

TEST(ToolRender, AProgressBarIsDrawnOnlyOnATerminal) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 4, 4, 4, patternedSamples<std::uint8_t>(16, 0));
    const ToolRun shown =
        runTool({"render", dir / "in.png", dir / "a.png", "--expand", "100"}, onTerminal());
    ASSERT_EQ(shown.status, 0) << shown.err;
    // 4 rows and 100 more above and below make 204. Rendering and writing are counted apart, and
    // both have to reach the end.
    EXPECT_NE(shown.err.find("] 204/204 rows rendered, 204/204 written"), std::string::npos)
        << shown.err;
    // --quiet wins over the terminal: neither bar nor summary is printed.
    const ToolRun quiet = runTool(
        {"render", dir / "in.png", dir / "b.png", "--expand", "100", "--quiet"}, onTerminal());
    ASSERT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "");
}

// The command numbers that the module received, in order, through the logging module.
std::vector<int> commandsLogged(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::vector<int> commands;
    // Stops at the end of the file or at the first text that is not a number. A log that was not
    // written gives an empty list, which the counts of 1 in the test below then reject.
    for (int cmd = 0; in >> cmd;) commands.push_back(cmd);
    return commands;
}

TEST(ToolRender, ASequencesBarShowsTheTimeElapsedAndAnEstimateOfTheTimeLeft) {
    const TempDirectory dir;
    for (int frame = 1; frame <= 3; ++frame)
        writeRaw(dir / ("in" + std::to_string(frame) + ".png"), 4, 4, 4,
                 patternedSamples<std::uint8_t>(16, 0));
    // One job finishes the frames one after another, so the count passes through 1/3, the first
    // moment with a finished frame to estimate from. The frames are tiny because the expected text
    // needs the elapsed time to stay at 0:00.
    const ToolRun run =
        runTool({"render", dir / "in#.png", dir / "out#.png", "--frames", "1-3", "--jobs", "1"},
                onTerminal());
    ASSERT_EQ(run.status, 0) << run.err;
    // Ends within the seconds, so any estimate below ten seconds matches; the word after it is
    // looked for separately.
    EXPECT_NE(run.err.find("] 1/3 frames, 0:00 elapsed, about 0:0"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" left"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("] 3/3 frames, 0:00 elapsed"), std::string::npos) << run.err;
}

TEST(ToolRender, ASingleFrameOnATerminalRendersOnce) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 40, 30, 4, patternedSamples<std::uint8_t>(40 * 30, 0));
    ToolRunOptions options = onTerminal();
    // Tells the logging module where to write; commandsLogged reads that file back after the run.
    options.environment = {"PARQUELL_COMMAND_LOG=" + (dir / "commands.log").string()};
    for (const char* path : {"--smart", "--classic"}) {
        SCOPED_TRACE(path);
        // Each path starts without a log, so that the commands of the run before are not counted
        // again.
        std::filesystem::remove(dir / "commands.log");
        std::vector<std::string> args = {"render",
                                         dir / "in.png",
                                         dir / "out.png",
                                         "--expand",
                                         "500",
                                         "--module",
                                         PARQUELL_COMMAND_LOG_MODULE_PATH};
        // --smart is a label of the loop and is not passed on, since the tool takes that path by
        // default.
        if (std::string_view(path) == "--classic") args.push_back(path);
        const ToolRun run = runTool(args, options);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("] 1030/1030 rows"), std::string::npos) << run.err;
        const std::vector<int> commands = commandsLogged(dir / "commands.log");
        const auto count = [&](int cmd) {
            return std::count(commands.begin(), commands.end(), cmd);
        };
        // The two paths use different pairs of commands: frame setup and render, or smart
        // pre-render and smart render. One of each shows that drawing the bar over 1030 rows does
        // not make the tool render the frame again or in pieces.
        const bool classic = std::string_view(path) == "--classic";
        EXPECT_EQ(count(classic ? PF_Cmd_FRAME_SETUP : PF_Cmd_SMART_PRE_RENDER), 1);
        EXPECT_EQ(count(classic ? PF_Cmd_RENDER : PF_Cmd_SMART_RENDER), 1);
    }
}

TEST(ToolDemo, WritesTheContactSheetAsAnRgbaPng) {
    const TempDirectory dir;
    const ToolRun run = runTool({"demo", dir / "sheet.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("sheet.png"), std::string::npos);
    const RawImage<std::uint8_t> sheet = readRaw<std::uint8_t>(dir / "sheet.png");
    // The sheet has a fixed layout, so a change to its cells, margins or text that alters the size
    // has to be made here too.
    EXPECT_EQ(sheet.spec.width, 872);
    EXPECT_EQ(sheet.spec.height, 623);
    EXPECT_EQ(sheet.spec.nchannels, 4);
    EXPECT_EQ(sheet.spec.format, OIIO::TypeDesc::UINT8);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"sheet.png"});
}

TEST(ToolDemo, WritesParquellDemoPngByDefault) {
    const TempDirectory dir;
    ToolRunOptions inDirectory;
    // Without a path the demo writes to the current directory, so the tool is run inside the
    // temporary one.
    inDirectory.workingDirectory = dir.path();
    const ToolRun run = runTool({"demo", "--quiet"}, inDirectory);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"parquell-demo.png"});
}

TEST(ToolHelp, EveryCommandDescribesItself) {
    for (const char* command : {"render", "farm", "demo", "modes", "about"}) {
        const ToolRun run = runTool({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        // The usage line has to open the output and name the command asked about, so help for the
        // wrong command fails.
        EXPECT_EQ(run.out.rfind(std::string("Usage: parquell ") + command, 0), 0u) << run.out;
    }
    const ToolRun version = runTool({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the major version is fixed, here and for OpenImageIO below, so a minor release does not
    // break the test.
    EXPECT_EQ(version.out.rfind("parquell 1.", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("(OpenImageIO 2."), std::string::npos) << version.out;
    const ToolRun general = runTool({"--help"});
    EXPECT_EQ(general.status, 0);
    EXPECT_NE(general.out.find("Commands:"), std::string::npos);
}

TEST(ToolInfo, ModesAndAboutReport) {
    const ToolRun modes = runTool({"modes"});
    EXPECT_EQ(modes.status, 0);
    // The spaces between the columns are part of the text looked for, so a change of column width
    // in the table needs a change here.
    EXPECT_NE(modes.out.find("2    Checker Flip H         applies"), std::string::npos)
        << modes.out;
    EXPECT_NE(modes.out.find("16   Slide                  off            the whole input"),
              std::string::npos);
    EXPECT_NE(modes.out.find("13   Turn CW                applies        the top-left square"),
              std::string::npos);
    // Names the built module explicitly, as the report is made of what that module says of itself.
    const ToolRun about = runTool({"about", "--module", modulePath()});
    EXPECT_EQ(about.status, 0) << about.err;
    // The line break is part of the match, so the name has to come directly under the heading.
    EXPECT_NE(about.out.find("What the module registers, as it reports it:\n"
                             "  Name:         KX Parquell"),
              std::string::npos)
        << about.out;
    EXPECT_NE(about.out.find("  Category:     Stylize  ($$$/"), std::string::npos);
    EXPECT_NE(about.out.find("The module's About text, as the host shows it"), std::string::npos);
    EXPECT_NE(about.out.find("Expand layer size with tiled edges."), std::string::npos);
}

// What the tool prints is its result: a standard output that cannot take it is a failure.
TEST(ToolInfo, AStandardOutputThatCannotBeWrittenIsAFailure) {
    ToolRunOptions fullDevice;
    // On Linux this device opens normally and fails each write with "no space left", which gives
    // an output that breaks without filling a disk.
    fullDevice.standardOutput = "/dev/full";
    struct Case {
        std::vector<std::string> args;
        const char* prefix;
    };
    // The prefix names the command where there is one, its help included; the options of the tool
    // itself, --help and --version, have the bare name.
    for (const Case& c : {Case{{"modes"}, "parquell modes: "},
                          Case{{"about", "--module", modulePath()}, "parquell about: "},
                          Case{{"render", "--help"}, "parquell render: "},
                          Case{{"--help"}, "parquell: "}, Case{{"--version"}, "parquell: "}}) {
        SCOPED_TRACE(c.args.front());
        const ToolRun run = runTool(c.args, fullDevice);
        // Printing is the whole work of these commands, so an output that was lost must not end in
        // status 0.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string(c.prefix) +
                               "cannot write to standard output: No space left on device\n");
    }
}

}  // namespace
