// Under an address-space limit (ulimit -v), at every size from too small to load the tool to
// plenty, a render either writes the file it writes without one or fails with a clear
// message and exit status 1, leaving nothing behind: never a hang, a crash or an abort, which
// libraries that start threads as they load, or whose pools do not survive a thread failing
// to start, gave before.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

bool namesTheShortage(const std::string& message) {
    for (const char* shortage : {"out of memory", "cannot start threads"})
        if (message.find(shortage) != std::string::npos) return true;
    return false;
}

TEST(ToolAddressSpace, EveryLimitGivesTheFileOrAClearFailure) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit here allows";
#endif
    const TempDirectory dir;
    std::vector<std::uint8_t> samples(64 * 48 * 4);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 7);
    writeRaw(dir / "in.png", 64, 48, 4, samples);
    const std::vector<std::string> render = {"render", dir / "in.png", dir / "out.png",
                                             "--expand", "10", "--tiling", "brick", "--quiet"};
    ASSERT_EQ(runTool(render).status, 0);
    const std::string expected = contents(dir / "out.png");
    std::filesystem::remove(dir / "out.png");

    // A minute at most for each run (timeout ends a hung one): never nearly needed.
    const std::vector<std::string> bounded = {"--signal=KILL", "60", toolPath()};
    for (const char* threads : {"2", "0"}) {
        for (const std::uint64_t megabytes : std::vector<std::uint64_t>{
                 100, 200, 300, 350, 400, 420, 450, 480, 500, 550, 600, 700, 800, 1000, 1500, 2000}) {
            SCOPED_TRACE(std::to_string(megabytes) + " MiB, --threads " + threads);
            std::vector<std::string> args = bounded;
            args.insert(args.end(), render.begin(), render.end());
            if (std::string(threads) != "0") args.insert(args.end(), {"--threads", threads});
            const ToolRun run = runTool(
                args, {.addressSpaceLimit = megabytes << 20, .tool = "/usr/bin/timeout"});
            if (run.status == 0) {
                EXPECT_EQ(contents(dir / "out.png"), expected);
                std::filesystem::remove(dir / "out.png");
            } else {
                EXPECT_EQ(run.status, 1) << run.err;
                EXPECT_TRUE(namesTheShortage(lastLine(run.err))) << run.err;
            }
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.png"});
            if (megabytes >= 1000) {
                EXPECT_EQ(run.status, 0) << run.err;
            }
        }
    }
}

}  // namespace
