// `--plugin ofx` renders through the OpenFX plug-in and our OpenFX host: the same files as the
// After Effects module makes, at 8 bits, from 16-bit files through float, and at reduced
// resolution, and with --gpu on the OpenCL device; what it cannot do is refused before anything
// is rendered.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

template <typename Sample>
std::vector<Sample> hashedSamples(std::size_t count) {
    std::vector<Sample> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto h = static_cast<std::uint32_t>(i) * 2654435761u;
        if constexpr (std::is_same_v<Sample, float>)
            samples[i] = static_cast<float>(h % 1501u) / 1000.0f - 0.25f;
        else
            samples[i] = static_cast<Sample>(h >> 16);
    }
    return samples;
}

struct PluginCase {
    const char* input;
    const char* output;
    std::vector<std::string> options;
    int width = 23;
    int height = 14;
};

// The module's output, which the OpenFX plug-in's equals.
template <typename Sample>
RawImage<Sample> expectBothPluginsAgree(const PluginCase& c) {
    SCOPED_TRACE(c.input);
    const TempDirectory dir;
    const auto samples = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 4;
    writeRaw(dir / c.input, c.width, c.height, 4, hashedSamples<Sample>(samples));
    std::vector<RawImage<Sample>> outputs;
    for (const char* plugin : {"aex", "ofx"}) {
        const std::string output = std::string(plugin) + "-" + c.output;
        std::vector<std::string> args{"render",   dir / c.input, dir / output,
                                      "--plugin", plugin,        "--quiet"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 0) << plugin << ": " << run.err;
        if (run.status != 0) return {};
        outputs.push_back(readRaw<Sample>(dir / output));
    }
    EXPECT_EQ(outputs[1].spec.width, outputs[0].spec.width);
    EXPECT_EQ(outputs[1].spec.height, outputs[0].spec.height);
    EXPECT_EQ(outputs[1].samples, outputs[0].samples);
    return outputs[0];
}

TEST(ToolPlugin, TheOpenFxPluginWritesTheModulesFiles) {
    expectBothPluginsAgree<std::uint8_t>(
        {"in.png",
         "out.png",
         {"--tiling", "brick", "--expand", "9", "--left", "4", "--blend", "37.5"}});
    expectBothPluginsAgree<std::uint16_t>(
        {"in.png",
         "out.png",
         {"--tiling", "turn-ccw", "--right", "11", "--up", "5", "--blend", "100"}});
    expectBothPluginsAgree<float>(
        {"in.exr", "out.exr", {"--tiling", "rosette", "--expand", "13", "--downsample", "2"}});
    expectBothPluginsAgree<std::uint8_t>(
        {"in.png", "out.png", {"--tiling", "none", "--expand", "6", "--depth", "32"}});
    // A blend that the other host's 16.16 slider holds only to within 1/65536.
    expectBothPluginsAgree<std::uint8_t>(
        {"in.png", "out.png", {"--tiling", "repeat", "--expand", "20", "--blend", "30"}});
    expectBothPluginsAgree<float>(
        {"in.exr", "out.exr", {"--tiling", "checker-flip-h", "--expand", "20", "--blend", "30"}});
}

// At 1/N on sides that are no multiple of N, the reduced layer's last column and row, which
// cover less than N pixels, are in the frame through both plug-ins, in every family of modes.
TEST(ToolPlugin, ReducedFramesOfSidesNoMultipleOfTheFactorAreTheModulesFiles) {
    const RawImage<std::uint8_t> thirds = expectBothPluginsAgree<std::uint8_t>(
        {"in.png", "out.png", {"--right", "6", "--left", "3", "--downsample", "3"}, 13, 9});
    EXPECT_EQ(thirds.spec.width, 5 + 2 + 1);
    EXPECT_EQ(thirds.spec.height, 3);
    // Over the host's limit of 30000 at full resolution, 13337 pixels wide at 1/3, uncut.
    const RawImage<std::uint8_t> wide = expectBothPluginsAgree<std::uint8_t>(
        {"in.png", "out.png", {"--right", "20000", "--left", "20000", "--downsample", "3"}, 13, 9});
    EXPECT_EQ(wide.spec.width, 5 + 6666 + 6666);

    struct Size {
        int width;
        int height;
    };
    const Size sizes[] = {{13, 9}, {14, 17}, {1, 2}, {20, 19}};
    const char* factors[] = {"2", "3", "4", "16"};
    // Plain, a square's, turned squares and shifted rows: each at every factor, each depth.
    const char* modes[] = {"repeat", "checker-flip-45-deg", "turn-cw", "brick"};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        for (std::size_t j = 0; j < std::size(factors); ++j) {
            const char* mode = modes[(i + j) % std::size(modes)];
            const Size size = sizes[i];
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                         mode + " at 1/" + factors[j]);
            const std::vector<std::string> options{
                "--tiling", mode, "--right", "5",  "--left",       "4",       "--down", "17",
                "--up",     "2",  "--blend", "50", "--downsample", factors[j]};
            if (i % 2 == 0) {
                expectBothPluginsAgree<float>(
                    {"in.exr", "out.exr", options, size.width, size.height});
            } else {
                expectBothPluginsAgree<std::uint8_t>(
                    {"in.png", "out.png", options, size.width, size.height});
            }
        }
    }
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// --gpu renders through the OpenFX plug-in on the OpenCL device, into the same file byte for
// byte as the CPU, and names the device; at every depth the tool renders at, blended or not.
TEST(ToolPlugin, TheOpenClDeviceWritesTheCpusFiles) {
    const TempDirectory dir;
    writeRaw(dir / "in.exr", 23, 14, 4, hashedSamples<float>(23 * 14 * 4));
    writeRaw(dir / "in.png", 23, 14, 4, hashedSamples<std::uint8_t>(23 * 14 * 4));
    writeRaw(dir / "in16.png", 23, 14, 4, hashedSamples<std::uint16_t>(23 * 14 * 4));
    const std::vector<std::vector<std::string>> cases{
        {"in.exr", "out.exr", "--tiling", "random", "--blend", "50", "--expand", "300"},
        {"in.png", "out.png", "--tiling", "turn-cw", "--blend", "37.5", "--expand", "9"},
        {"in16.png", "out16.png", "--tiling", "brick", "--blend", "100", "--expand", "11",
         "--downsample", "3"},
        {"in.png", "none.png", "--tiling", "none", "--expand", "6"},
    };
    // Files that record when they were written record this instead.
    const ToolRunOptions fixedTime{.environment = {"SOURCE_DATE_EPOCH=1700000000"}};
    for (const std::vector<std::string>& c : cases) {
        SCOPED_TRACE(c[1]);
        const std::vector<std::string> options(c.begin() + 2, c.end());
        std::vector<std::string> cpu{"render", dir / c[0], dir / ("cpu-" + c[1]), "--plugin",
                                     "ofx"};
        std::vector<std::string> gpu{"render", dir / c[0], dir / ("gpu-" + c[1]), "--gpu"};
        cpu.insert(cpu.end(), options.begin(), options.end());
        gpu.insert(gpu.end(), options.begin(), options.end());
        const ToolRun onDevice = runTool(gpu, fixedTime);
        if (onDevice.status == 1 && onDevice.err.find("no OpenCL device") != std::string::npos)
            GTEST_SKIP() << onDevice.err;
        ASSERT_EQ(onDevice.status, 0) << onDevice.err;
        EXPECT_NE(onDevice.err.find("rendered on the OpenCL device "), std::string::npos)
            << onDevice.err;
        EXPECT_EQ(onDevice.err.find("warning"), std::string::npos) << onDevice.err;
        const ToolRun onCpu = runTool(cpu, fixedTime);
        ASSERT_EQ(onCpu.status, 0) << onCpu.err;
        EXPECT_EQ(onCpu.err.find("OpenCL"), std::string::npos) << onCpu.err;
        const std::string written = fileBytes(dir / ("cpu-" + c[1]));
        EXPECT_FALSE(written.empty());
        EXPECT_TRUE(fileBytes(dir / ("gpu-" + c[1])) == written);
    }
}

TEST(ToolPlugin, WhatOnlyTheOtherHostDoesIsRefused) {
    const TempDirectory dir;
    writeRaw(dir / "in.png", 3, 2, 4, hashedSamples<std::uint8_t>(3 * 2 * 4));
    const std::vector<std::vector<std::string>> refused{
        {"--plugin", "ofx", "--classic"}, {"--plugin", "ofx", "--depth", "16"},
        {"--plugin", "openfx"},           {"--gpu", "--plugin", "aex"},
        {"--gpu", "--classic"},           {"--gpu", "--depth", "16"},
    };
    for (const std::vector<std::string>& options : refused) {
        SCOPED_TRACE(options.back());
        std::vector<std::string> args{"render", dir / "in.png", dir / "out.png"};
        args.insert(args.end(), options.begin(), options.end());
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--"), std::string::npos) << run.err;
        EXPECT_EQ(dir.entries().size(), 1u);
    }
    const ToolRun missing = runTool({"render", dir / "in.png", dir / "out.png", "--plugin", "ofx",
                                     "--module", dir / "Nothing.ofx.bundle"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Nothing.ofx"), std::string::npos) << missing.err;
    EXPECT_EQ(dir.entries().size(), 1u);
}

}  // namespace
