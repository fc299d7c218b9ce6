// DPX through the built tool: a file cut short is refused at every depth and packing, as
// the header lays out its rows, and --skip-existing renders such an output again; every
// orientation field is read as the file stores it, kept in a copy with the raster, and turned
// as its field says under --auto-orient.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "file_text.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

void overwrite(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The writer writes DPX in the machine's byte order, little-endian here: fields are patched
// in that order.
void putField(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

constexpr std::size_t kOrientation = 768;
constexpr std::size_t kWidthField = 772;
constexpr std::size_t kHeightField = 776;
constexpr std::size_t kBitsField = 780 + 23;
constexpr std::size_t kPackingField = 780 + 24;

struct DpxLayout {
    const char* name;
    int bits;             // as written
    const char* packing;  // the writer's name; empty: its default
    int channels;
    int patchedBits;  // bits the header is then given, the same size of rows; 0: none
    int patchedPacking;
};

// 12-bit filled rows are 16 bits a sample, as a 16-bit file's: the writer packs 12 bits always.
const DpxLayout kLayouts[] = {
    {"8-bit", 8, "", 3, 0, 0},
    {"10-bit filled A", 10, "Filled, method A", 3, 0, 0},
    {"10-bit filled B", 10, "Filled, method B", 3, 0, 0},
    {"10-bit packed", 10, "Packed", 4, 0, 0},
    {"10-bit grey", 10, "", 1, 0, 0},
    {"12-bit packed", 12, "Packed", 3, 0, 0},
    {"12-bit filled A", 16, "", 3, 12, 1},
    {"12-bit filled B", 16, "", 3, 12, 2},
    {"16-bit", 16, "", 3, 0, 0},
    {"16-bit packed", 16, "Packed", 4, 0, 0},
};

void writeDpx(const std::filesystem::path& path, const DpxLayout& layout, int width, int height,
              unsigned seed) {
    auto out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out);
    OIIO::ImageSpec spec(width, height, layout.channels,
                         layout.bits == 8 ? OIIO::TypeDesc::UINT8 : OIIO::TypeDesc::UINT16);
    spec.attribute("oiio:BitsPerSample", layout.bits);
    if (*layout.packing != '\0') spec.attribute("dpx:Packing", layout.packing);
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(width * height * layout.channels));
    std::iota(samples.begin(), samples.end(), static_cast<std::uint16_t>(seed * 977));
    for (std::uint16_t& s : samples) s = static_cast<std::uint16_t>(s * 40503u);
    ASSERT_TRUE(out->open(path.string(), spec) &&
                out->write_image(OIIO::TypeDesc::UINT16, samples.data()) && out->close());
    if (layout.patchedBits == 0) return;
    std::string bytes = contents(path);
    putField(bytes, kBitsField, static_cast<std::uint32_t>(layout.patchedBits), 1);
    putField(bytes, kPackingField, static_cast<std::uint32_t>(layout.patchedPacking), 2);
    overwrite(path, bytes);
}

TEST(ToolDpx, AFileCutShortIsRefusedAtEveryDepthAndPacking) {
    const TempDirectory dir;
    for (const DpxLayout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const std::filesystem::path whole = dir / "whole.dpx";
        writeDpx(whole, layout, 29, 7, 1);
        const ToolRun read = runTool({"render", whole, dir / "whole.tif", "--quiet"});
        ASSERT_EQ(read.status, 0) << read.err;
        std::filesystem::remove(dir / "whole.tif");
        const std::string bytes = contents(whole);
        const std::size_t pixels = 8192;  // where the writer puts them
        ASSERT_GT(bytes.size(), pixels);
        for (const std::size_t kept :
             {pixels + (bytes.size() - pixels) * 3 / 100, pixels + (bytes.size() - pixels) / 2,
              pixels + (bytes.size() - pixels) * 99 / 100, bytes.size() - 1}) {
            SCOPED_TRACE(kept);
            const std::filesystem::path cut = dir / "cut.dpx";
            overwrite(cut, bytes.substr(0, kept));
            const ToolRun run = runTool({"render", cut, dir / "out.png"});
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_NE(run.err.find("cannot read '" + cut.string() +
                                   "': the DPX file is cut short: its pixels (29x7, " +
                                   std::to_string(layout.patchedBits != 0 ? layout.patchedBits
                                                                          : layout.bits) +
                                   "-bit) take " + std::to_string(bytes.size() - pixels) +
                                   " bytes from byte 8192"),
                      std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("but the file holds " + std::to_string(kept) + " bytes"),
                      std::string::npos)
                << run.err;
            EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
        }
        std::filesystem::remove(whole);
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"cut.dpx"});
}

// A header that claims far more than a file of 8 KB holds is refused from it, before the
// pixels it claims are sized; so are the header's impossible values.
TEST(ToolDpx, AHeaderThatNoFileOfItsSizeCouldHoldIsRefusedByName) {
    const TempDirectory dir;
    writeDpx(dir / "small.dpx", kLayouts[1], 4, 4, 1);
    const std::string bytes = contents(dir / "small.dpx");
    const struct {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        int size;
        const char* message;
    } cases[] = {
        {"claims.dpx", kWidthField, 30000, 4, "its pixels (30000x4, 10-bit) take 480000 bytes"},
        {"tall.dpx", kHeightField, 30000, 4, "its pixels (4x30000, 10-bit) take 480000 bytes"},
        {"bits.dpx", kBitsField, 9, 1,
         "the DPX file is damaged: its pixels are of 9-bit samples, where the format holds"},
        {"orientation.dpx", kOrientation, 8, 2,
         "the DPX file is damaged: its orientation field holds 8, where the format defines 0 to 7"},
        {"encoded.dpx", 780 + 26, 1, 2,
         "its pixels are run-length encoded, which the DPX reader does not decode"},
        {"header.dpx", 0, 0, 0, "the DPX file is damaged: its header is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = c.size == 0 ? bytes.substr(0, 1000) : bytes;
        if (c.size != 0) putField(damaged, c.at, c.value, c.size);
        overwrite(dir / c.name, damaged);
        const ToolRun run = runTool({"render", dir / c.name, dir / "out.png"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("cannot read '" + (dir / c.name).string() + "': "),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    }
}

// Outputs cut at 3%, 60% and 99% of their pixels are rendered again; the whole one is kept.
TEST(ToolDpx, ResumingRendersAgainTheOutputsCutShort) {
    const TempDirectory dir;
    for (int frame = 1; frame <= 4; ++frame)
        writeDpx(dir / ("in" + std::to_string(frame) + ".dpx"), kLayouts[1], 31, 9,
                 static_cast<unsigned>(frame));
    const std::vector<std::string> args{"render",   dir / "in#.dpx", dir / "out#.dpx",
                                        "--frames", "1-4",           "--skip-existing"};
    ASSERT_EQ(runTool(args).status, 0);
    std::vector<std::string> rendered;
    for (int frame = 1; frame <= 4; ++frame)
        rendered.push_back(contents(dir / ("out" + std::to_string(frame) + ".dpx")));
    const std::size_t pixels = 8192;
    for (const auto& [frame, percent] : {std::pair{2, 3}, std::pair{3, 60}, std::pair{4, 99}}) {
        const std::string& whole = rendered[static_cast<std::size_t>(frame - 1)];
        overwrite(dir / ("out" + std::to_string(frame) + ".dpx"),
                  whole.substr(0, pixels + (whole.size() - pixels) *
                                               static_cast<std::size_t>(percent) / 100));
    }
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(": 3 frames (1 already written)"), std::string::npos) << run.out;
    for (int frame = 1; frame <= 4; ++frame)
        EXPECT_EQ(contents(dir / ("out" + std::to_string(frame) + ".dpx")),
                  rendered[static_cast<std::size_t>(frame - 1)])
            << frame;
}

// A 3x2 grey raster 1 2 3 / 4 5 6 stored under each orientation field, and the picture it
// shows: its lines run along the rows (0 to 3) or down the columns (4 to 7), from either end.
struct Orientation {
    unsigned field;
    int width;  // as shown
    int height;
    std::vector<std::uint16_t> shown;
};

const Orientation kOrientations[] = {
    {0, 3, 2, {1, 2, 3, 4, 5, 6}}, {1, 3, 2, {3, 2, 1, 6, 5, 4}}, {2, 3, 2, {4, 5, 6, 1, 2, 3}},
    {3, 3, 2, {6, 5, 4, 3, 2, 1}}, {4, 2, 3, {1, 4, 2, 5, 3, 6}}, {5, 2, 3, {4, 1, 5, 2, 6, 3}},
    {6, 2, 3, {3, 6, 2, 5, 1, 4}}, {7, 2, 3, {6, 3, 5, 2, 4, 1}},
};

TEST(ToolDpx, EveryOrientationIsReadAsStoredKeptInACopyAndTurnedOnRequest) {
    const TempDirectory dir;
    const std::vector<std::uint16_t> stored{1, 2, 3, 4, 5, 6};
    for (const Orientation& o : kOrientations) {
        SCOPED_TRACE(o.field);
        const std::filesystem::path input = dir / ("in" + std::to_string(o.field) + ".dpx");
        writeRaw(input, 3, 2, 1, stored);
        std::string bytes = contents(input);
        putField(bytes, kOrientation, o.field, 2);
        overwrite(input, bytes);

        const ToolRun copy = runTool({"render", input, dir / "copy.dpx"});
        ASSERT_EQ(copy.status, 0) << copy.err;
        EXPECT_EQ(copy.err.find("overscan"), std::string::npos) << copy.err;
        EXPECT_NE(copy.out.find(": 3x2 16-bit"), std::string::npos) << copy.out;
        const std::string copied = contents(dir / "copy.dpx");
        ASSERT_EQ(copied.size(), bytes.size());
        EXPECT_EQ(copied.substr(8192), bytes.substr(8192));  // the raster
        EXPECT_EQ(copied.substr(kOrientation, 2), bytes.substr(kOrientation, 2));

        const ToolRun turned =
            runTool({"render", input, dir / "turned.tif", "--auto-orient", "--quiet"});
        ASSERT_EQ(turned.status, 0) << turned.err;
        const RawImage<std::uint16_t> shown = readRaw<std::uint16_t>(dir / "turned.tif");
        EXPECT_EQ(shown.spec.width, o.width);
        EXPECT_EQ(shown.spec.height, o.height);
        EXPECT_EQ(shown.samples, o.shown);
    }
}

// The writer's own fields for Orientations 3, 4, 7 and 8 are their neighbours': a TIFF's
// orientation reaches a DPX output as the field that shows the same.
TEST(ToolDpx, AnOutputsOrientationFieldShowsAsTheInputDoes) {
    const TempDirectory dir;
    for (const auto& [orientation, field] :
         {std::pair{2, 1}, std::pair{3, 3}, std::pair{4, 2}, std::pair{5, 4}, std::pair{6, 5},
          std::pair{7, 7}, std::pair{8, 6}}) {
        SCOPED_TRACE(orientation);
        auto out = OIIO::ImageOutput::create((dir / "in.tif").string());
        OIIO::ImageSpec spec(3, 2, 1, OIIO::TypeDesc::UINT16);
        spec.attribute("Orientation", orientation);
        const std::vector<std::uint16_t> samples{1, 2, 3, 4, 5, 6};
        ASSERT_TRUE(out->open((dir / "in.tif").string(), spec) &&
                    out->write_image(OIIO::TypeDesc::UINT16, samples.data()) && out->close());
        const ToolRun run = runTool({"render", dir / "in.tif", dir / "out.dpx", "--quiet"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(contents(dir / "out.dpx").substr(kOrientation, 2),
                  std::string({static_cast<char>(field), '\0'}));
    }
}

}  // namespace
