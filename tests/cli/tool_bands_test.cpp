// A large output is rendered and written in bands of rows: the tool writes the same pixels and
// headers (the same bytes where the writer stamps neither time nor name) as it does rendering it
// whole, for every format, depth, host, tiling, downsampling and for
// files of several subimages and channels beyond colour; the progress bar ends at the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ae_effect.h"
#include "file_text.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

constexpr int kWidth = 24;
constexpr int kHeight = 40;
// 32 x 220 pixels out: four bands of the writer's 64-row strips when bands take 2 KiB.
const std::vector<std::string> kExpansion{"--left", "5",      "--right", "3",      "--up",
                                          "30",     "--down", "150",     "--quiet"};

// A kWidth x kHeight file with the subimages `specs` describe (sizes set here), every sample
// one that the file's type stores exactly.
void writeFile(const std::filesystem::path& path, std::vector<OIIO::ImageSpec> specs) {
    writeSubimages(path, std::move(specs), kWidth, kHeight,
                   [](const OIIO::ImageSpec& spec, std::size_t s, std::size_t i) {
                       const auto h = static_cast<std::uint32_t>(i + s * 7 + 1) * 2654435761u;
                       return spec.format == OIIO::TypeDesc::UINT8
                                  ? static_cast<float>(h >> 24) / 255.0f
                              : spec.format == OIIO::TypeDesc::UINT16
                                  ? static_cast<float>(h >> 16) / 65535.0f
                                  : static_cast<float>(h >> 20) / 1024.0f - 1.0f;  // exact in half
                   });
}

OIIO::ImageSpec spec(int channels, OIIO::TypeDesc type, int tile = 0) {
    OIIO::ImageSpec s(kWidth, kHeight, channels, type);
    s.tile_width = s.tile_height = tile;
    return s;
}

// Every subimage of a file as its header describes it (all but the time it was written) and
// its pixels as the file stores them.
std::vector<std::string> decoded(const std::filesystem::path& path) {
    auto in = OIIO::ImageInput::open(path.string());
    if (!in) throw std::runtime_error(OIIO::geterror());
    std::vector<std::string> parts;
    for (int s = 0; in->seek_subimage(s, 0); ++s) {
        OIIO::ImageSpec spec = in->spec();
        spec.erase_attribute("DateTime");
        std::string pixels(spec.image_bytes(true), '\0');
        if (!in->read_image(s, 0, 0, spec.nchannels, OIIO::TypeDesc::UNKNOWN, pixels.data()))
            throw std::runtime_error(in->geterror());
        parts.push_back(
            spec.serialize(OIIO::ImageSpec::SerialText, OIIO::ImageSpec::SerialDetailedHuman));
        parts.push_back(std::move(pixels));
    }
    return parts;
}

std::vector<int> commandsLogged(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::vector<int> commands;
    for (int cmd = 0; in >> cmd;) commands.push_back(cmd);
    return commands;
}

struct BandCase {
    const char* input;
    const char* output;
    std::vector<std::string> options;
};

TEST(ToolBands, ALargeOutputInBandsIsTheBytesOfItRenderedWhole) {
    const TempDirectory dir;
    writeFile(dir / "in.png", {spec(4, OIIO::TypeDesc::UINT8)});
    writeFile(dir / "in16.png", {spec(3, OIIO::TypeDesc::UINT16)});
    OIIO::ImageSpec lzw = spec(3, OIIO::TypeDesc::UINT16);
    lzw.attribute("compression", "lzw");
    writeFile(dir / "in16.tif", {lzw});
    writeFile(dir / "tiled16.tif", {spec(4, OIIO::TypeDesc::UINT16, 16)});
    writeFile(dir / "float.tif", {spec(4, OIIO::TypeDesc::FLOAT)});
    writeFile(dir / "in.exr", {spec(4, OIIO::TypeDesc::FLOAT)});
    writeFile(dir / "tiled.exr", {spec(4, OIIO::TypeDesc::HALF, 16)});
    // Two subimages, the first with a depth channel, which renders as a host image of its own.
    OIIO::ImageSpec beauty = spec(5, OIIO::TypeDesc::HALF);
    beauty.channelnames = {"R", "G", "B", "A", "Z"};
    beauty.attribute("name", "beauty");
    OIIO::ImageSpec mask = spec(1, OIIO::TypeDesc::HALF);
    mask.channelnames = {"mask"};
    mask.attribute("name", "mask");
    writeFile(dir / "parts.exr", {beauty, mask});

    const BandCase cases[] = {
        {"in.png", "out.png", {"--tiling", "checker-flip-h", "--blend", "37.5"}},
        {"in.png", "out.jpg", {"--tiling", "rosette"}},
        {"in.png", "out.webp", {"--tiling", "random", "--blend", "100"}},
        {"in.png", "out.dpx", {"--tiling", "turn-cw"}},
        {"in.png", "out.exr", {"--downsample", "3", "--tiling", "twist", "--blend", "50"}},
        {"in.png", "ofx.png", {"--plugin", "ofx", "--tiling", "brick", "--blend", "20"}},
        {"in16.png", "out.png", {"--tiling", "unfold"}},
        {"in16.png",
         "depth16.png",
         {"--depth", "16", "--tiling", "checker-180-deg", "--blend", "60"}},
        {"in16.tif", "out.tif", {"--tiling", "slide"}},
        {"in16.tif", "out16.dpx", {"--tiling", "none"}},
        {"tiled16.tif", "tiled.tif", {"--tiling", "checker-90-deg-cw", "--blend", "10"}},
        {"float.tif", "float.tif", {"--downsample", "2", "--tiling", "turn-ccw"}},
        {"in.exr", "out.exr", {"--tiling", "checker-flip-45-deg", "--blend", "100"}},
        {"in.exr", "ofx.exr", {"--plugin", "ofx", "--downsample", "2", "--tiling", "repeat"}},
        {"tiled.exr", "tiled.exr", {"--tiling", "checker-flip-v", "--blend", "75"}},
        {"parts.exr", "parts.exr", {"--tiling", "checker-90-deg-ccw", "--blend", "40"}},
        {"parts.exr", "parts.tif", {"--tiling", "unfold"}},
    };
    const unsigned exrDown = 16 * 3 * std::max(4u, std::thread::hardware_concurrency());
    for (const BandCase& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " -> " + c.output);
        const bool module = std::find(c.options.begin(), c.options.end(), "ofx") == c.options.end();
        std::vector<std::string> renders[2];
        std::string bytes[2];
        std::vector<int> commands[2];
        for (int banded = 0; banded < 2; ++banded) {
            const std::filesystem::path output =
                dir / ((banded ? "banded-" : "whole-") + std::string(c.output));
            std::vector<std::string> args{"render", dir / c.input, output};
            args.insert(args.end(), kExpansion.begin(), kExpansion.end());
            // OpenEXR's strips hold a block of 16 rows for each thread of its pool, a thread a
            // core for a single frame: the output holds a few of them.
            if (std::string_view(c.output).ends_with(".exr"))
                args.insert(args.end(), {"--down", std::to_string(exrDown)});
            args.insert(args.end(), c.options.begin(), c.options.end());
            if (banded) args.insert(args.end(), {"--band-size", "2K"});
            ToolRunOptions logged;
            const std::filesystem::path log = dir / "commands.log";
            std::filesystem::remove(log);
            if (module) {
                args.insert(args.end(), {"--module", PARQUELL_COMMAND_LOG_MODULE_PATH});
                logged.environment = {"PARQUELL_COMMAND_LOG=" + log.string()};
            }
            const ToolRun run = runTool(args, logged);
            ASSERT_EQ(run.status, 0) << run.err;
            renders[banded] = decoded(output);
            bytes[banded] = contents(output);
            commands[banded] = commandsLogged(log);
        }
        EXPECT_TRUE(renders[1] == renders[0]);
        // The writers of TIFF and OpenEXR stamp the time, and DPX's the name it wrote to.
        const std::string format = std::filesystem::path(c.output).extension();
        if (format == ".png" || format == ".jpg" || format == ".webp") {
            EXPECT_TRUE(bytes[1] == bytes[0]);
        }
        if (!module) continue;
        const auto count = [](const std::vector<int>& logged, int cmd) {
            return std::count(logged.begin(), logged.end(), cmd);
        };
        // Whole: one pre-render and one render a host image. In bands: a render a band, and a
        // pre-render a band besides the one that answers each host image's output.
        const auto images = count(commands[0], PF_Cmd_SMART_RENDER);
        EXPECT_EQ(count(commands[0], PF_Cmd_SMART_PRE_RENDER), images);
        EXPECT_GT(count(commands[1], PF_Cmd_SMART_RENDER), images);
        EXPECT_EQ(count(commands[1], PF_Cmd_SMART_PRE_RENDER),
                  count(commands[1], PF_Cmd_SMART_RENDER) + images);
    }
}

// The bars a terminal was shown, in order: how much of each was filled.
std::vector<long> barsFilled(const std::string& terminal) {
    std::vector<long> filled;
    for (std::size_t at = terminal.find("\r["); at != std::string::npos;
         at = terminal.find("\r[", at + 1)) {
        const std::size_t end = terminal.find(']', at);
        filled.push_back(std::count(terminal.begin() + static_cast<long>(at),
                                    terminal.begin() + static_cast<long>(end), '#'));
    }
    return filled;
}

// One bar runs from the first row rendered to the last written, never starting again, whether
// the frame renders whole or in bands.
TEST(ToolBands, AFrameShowsOneBarFromRenderingToTheLastRowWritten) {
    const TempDirectory dir;
    writeFile(dir / "in.png", {spec(4, OIIO::TypeDesc::UINT8)});
    ToolRunOptions terminal;
    terminal.stderrIsTerminal = true;
    for (const char* band : {"2K", "32M"}) {
        SCOPED_TRACE(band);
        const ToolRun run =
            runTool({"render", dir / "in.png", dir / "out.png", "--left", "5", "--right", "3",
                     "--up", "30", "--down", "150", "--band-size", band},
                    terminal);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("] 220/220 rows rendered, 220/220 written"), std::string::npos)
            << run.err;
        const std::vector<long> filled = barsFilled(run.err);
        ASSERT_GT(filled.size(), 2u) << run.err;
        EXPECT_TRUE(std::is_sorted(filled.begin(), filled.end())) << run.err;
        EXPECT_EQ(filled.back(), 40) << run.err;
    }
}

}  // namespace
