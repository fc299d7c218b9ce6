// Installed as the Debian package lays it out (<prefix>/bin/parquell,
// <prefix>/lib/parquell/libparquell_tool.so, <prefix>/lib/parquell/Parquell.so, <prefix>/OFX/Plugins/Parquell.ofx.bundle), the tool finds
// the module and the OpenFX bundle by itself; missing both, it names where it looked first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_text.h"
#include "temp_directory.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

// A copy of the built tool in <prefix>/bin, with the effect under the prefix or not at all.
fs::path installedTool(const TempDirectory& prefix, bool withEffect) {
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "lib/parquell");
    fs::copy_file(toolPath(), prefix / "bin/parquell");
    fs::copy_file(toolPath().parent_path() / "libparquell_tool.so",
                  prefix / "lib/parquell/libparquell_tool.so");
    if (withEffect) {
        const fs::path bundleBinaries =
            prefix / "OFX/Plugins/Parquell.ofx.bundle/Contents/Linux-x86-64";
        fs::create_directories(bundleBinaries);
        fs::copy_file(modulePath(), prefix / "lib/parquell/Parquell.so");
        fs::copy_file(ofxBinaryPath(), bundleBinaries / "Parquell.ofx");
    }
    return prefix / "bin/parquell";
}

TEST(ToolInstalledLayout, FindsTheModuleAndTheBundleUnderItsPrefix) {
    const TempDirectory prefix;
    const TempDirectory work;
    const ToolRunOptions installed{.tool = installedTool(prefix, true)};

    const ToolRun about = runTool({"about"}, installed);
    ASSERT_EQ(about.status, 0) << about.err;
    EXPECT_NE(about.out.find("KX Parquell"), std::string::npos) << about.out;

    ASSERT_EQ(runTool({"demo", work / "sheet.png", "--quiet"}, installed).status, 0);
    for (const char* plugin : {"aex", "ofx"}) {
        const ToolRun run =
            runTool({"render", work / "sheet.png", work / (std::string(plugin) + ".png"),
                     "--tiling", "brick", "--expand", "5", "--plugin", plugin, "--quiet"},
                    installed);
        ASSERT_EQ(run.status, 0) << plugin << ": " << run.err;
    }
    EXPECT_EQ(contents(work / "aex.png"), contents(work / "ofx.png"));
}

TEST(ToolInstalledLayout, WithoutTheEffectNamesTheModuleBesideTheTool) {
    const TempDirectory prefix;
    const ToolRunOptions bare{.tool = installedTool(prefix, false)};
    const ToolRun about = runTool({"about"}, bare);
    EXPECT_EQ(about.status, 1);
    EXPECT_NE(about.err.find((prefix / "bin/Parquell.so").string()), std::string::npos)
        << about.err;
}

}  // namespace
