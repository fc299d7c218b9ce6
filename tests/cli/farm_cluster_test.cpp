// `parquell farm slurm` on a real Slurm cluster: the single-node one that
// scripts/slurm-test-cluster starts, never another that SLURM_CONF may name. Without it the
// cluster's tests skip; the dry runs' need none.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "farm/program_run.h"
#include "farm/slurm_tasks.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

// Why the tests cannot run here, or nothing when a cluster is up.
std::optional<std::string> noCluster() {
    if (const char* reason = std::getenv("PARQUELL_SLURM_UNAVAILABLE")) return reason;
    if (std::getenv("PARQUELL_SLURM_TEST_CLUSTER") == nullptr)
        return "no test cluster (scripts/slurm-test-cluster runs these tests beside one)";
    return std::nullopt;
}

#define SKIP_WITHOUT_CLUSTER()                                        \
    do {                                                              \
        if (const auto reason = noCluster()) GTEST_SKIP() << *reason; \
    } while (false)

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string frameName(const std::string& stem, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "%s.%04d.png", stem.c_str(), frame);
    return name;
}

// A sequence of RGBA frames, each its own picture.
void writeFrames(const fs::path& folder, int frames, int width, int height) {
    for (int frame = 1; frame <= frames; ++frame) {
        std::vector<std::uint8_t> samples(static_cast<std::size_t>(width * height * 4));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::uint8_t>(
                (i * 7 + static_cast<std::size_t>(frame) * 31 + (i / 4) % 13 * 17) % 251);
        writeRaw(folder / frameName("in", frame), width, height, 4, samples);
    }
}

// Where a task's files go: a folder that every user may enter, since one test runs its tasks
// as another user, named as no script would be safe with unquoted.
struct FarmFolder {
    TempDirectory temp;
    fs::path root = temp / "it's a $HOME `farm`";
    fs::path in = root / "in";
    fs::path out = root / "out";
    fs::path local = root / "local";
    fs::path logs = root / "logs";
    FarmFolder() {
        for (const fs::path& folder : {root, in, out, local, logs}) fs::create_directory(folder);
        for (const fs::path& folder : {temp.path(), root, in, out, local})
            fs::permissions(folder, fs::perms(0755));
        fs::permissions(logs, fs::perms(0777));
    }
};

std::vector<std::string> farmArgs(const FarmFolder& f, const std::string& frames,
                                  const std::vector<std::string>& more) {
    std::vector<std::string> args = {"farm",
                                     "slurm",
                                     (f.in / "in.####.png").string(),
                                     (f.out / "out.####.png").string(),
                                     "--frames",
                                     frames,
                                     "--logs",
                                     f.logs.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const std::vector<std::string> kEffect = {"--tiling", "checker-flip-h", "--expand",
                                          "7",        "--blend",        "30"};

// The same frames rendered on this machine, for comparison.
void renderLocally(const FarmFolder& f, const std::string& frames,
                   const std::vector<std::string>& effect) {
    std::vector<std::string> args = {"render", (f.in / "in.####.png").string(),
                                     (f.local / "out.####.png").string(), "--frames", frames};
    args.insert(args.end(), effect.begin(), effect.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
}

void expectSameFrames(const FarmFolder& f, int frames) {
    for (int frame = 1; frame <= frames; ++frame) {
        const std::string name = frameName("out", frame);
        ASSERT_TRUE(fs::exists(f.out / name)) << name;
        EXPECT_EQ(bytesOf(f.out / name), bytesOf(f.local / name)) << name;
    }
}

unsigned long submittedJob(const std::string& out) {
    const std::string marker = "submitted job ";
    const std::size_t at = out.find(marker);
    if (at == std::string::npos) return 0;
    return std::stoul(out.substr(at + marker.size()));
}

// The job's tasks now; empty once the controller has let it go.
cli::TaskStates tasksOf(unsigned long job) {
    std::string error;
    return cli::queryTasks(job, error).value_or(cli::TaskStates{});
}

bool jobEnded(unsigned long job) {
    for (const auto& [task, status] : tasksOf(job))
        if (status.phase == cli::TaskPhase::kPending || status.phase == cli::TaskPhase::kRunning)
            return false;
    return true;
}

// Polls `condition` every tenth of a second for up to two minutes.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 1200; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Without a cluster: the script that --dry-run prints, run by a shell for each task as Slurm
// would run it, renders the sequence that one render does.
TEST(FarmDryRun, TheJobScriptRunForEachTaskRendersTheSequence) {
    const FarmFolder f;
    writeFrames(f.in, 5, 12, 8);
    std::vector<std::string> options = kEffect;
    options.insert(options.end(), {"--chunk", "2", "--dry-run"});
    const ToolRun dry = runTool(farmArgs(f, "1-5", options));
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out.rfind("#!/bin/sh\n", 0), 0u) << dry.out;
    EXPECT_NE(dry.err.find("not submitted (--dry-run); would run: sbatch --parsable"),
              std::string::npos)
        << dry.err;
    EXPECT_TRUE(entriesOf(f.out).empty());
    for (int task = 1; task <= 3; ++task) {
        const cli::ProgramRun run = cli::runProgram(
            {"env", "SLURM_ARRAY_TASK_ID=" + std::to_string(task), "sh", "-s"}, dry.out);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    renderLocally(f, "1-5", kEffect);
    expectSameFrames(f, 5);
}

// What a render would refuse before its first frame is refused before anything is submitted.
TEST(FarmDryRun, WhatEveryTaskWouldRefuseIsRefusedAtOnce) {
    const FarmFolder f;
    writeFrames(f.in, 2, 4, 4);
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{"--frames", "1-3"}, 1},                       // frame 3's input is missing
        {{"--frames", "1-2", "--out-depth", "32"}, 2},  // PNG holds no float
        {{"--frames", "1-2", "--logs", "/nonexistent"}, 1},
        {{"--frames", "1-2", "--sbatch=--array=1-9"}, 2},
    };
    for (const auto& [more, status] : cases) {
        std::vector<std::string> args = {"farm", "slurm", (f.in / "in.####.png").string(),
                                         (f.out / "out.####.png").string(), "--dry-run"};
        args.insert(args.end(), more.begin(), more.end());
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, status) << more.back() << ": " << run.err;
        EXPECT_EQ(run.out, "") << more.back();
    }
}

TEST(FarmCluster, ASequenceSplitIntoTasksIsTheSameAsOneMachinesRender) {
    SKIP_WITHOUT_CLUSTER();
    const FarmFolder f;
    writeFrames(f.in, 40, 24, 16);
    std::vector<std::string> options = kEffect;
    options.insert(options.end(), {"--chunk", "6", "--wait"});
    const ToolRun farm = runTool(farmArgs(f, "1-40", options));
    ASSERT_EQ(farm.status, 0) << farm.out << farm.err;
    EXPECT_NE(farm.out.find("40 frames of '" + (f.out / "out.####.png").string() + "' in 7 tasks"),
              std::string::npos)
        << farm.out;
    EXPECT_NE(farm.out.find("all 40 frames of"), std::string::npos) << farm.out;
    EXPECT_NE(farm.err.find("0 pending, 0 running, 7 done, 0 failed"), std::string::npos)
        << farm.err;
    renderLocally(f, "1-40", kEffect);
    expectSameFrames(f, 40);
    const unsigned long job = submittedJob(farm.out);
    for (int task = 1; task <= 7; ++task)
        EXPECT_TRUE(fs::exists(
            f.logs / ("parquell-" + std::to_string(job) + "_" + std::to_string(task) + ".log")));
}

TEST(FarmCluster, ATaskCancelledMidRunIsFinishedByTheSameCommandRunAgain) {
    SKIP_WITHOUT_CLUSTER();
    const FarmFolder f;
    // Frames large enough that a task takes seconds, so that it can be cancelled mid-run.
    writeFrames(f.in, 18, 600, 400);
    const std::vector<std::string> effect = {
        "--tiling", "rosette", "--expand", "900", "--blend", "50", "--jobs", "1", "--threads", "1"};
    std::vector<std::string> options = effect;
    options.insert(options.end(), {"--chunk", "6"});
    const ToolRun first = runTool(farmArgs(f, "1-18", options));
    ASSERT_EQ(first.status, 0) << first.err;
    const unsigned long job = submittedJob(first.out);
    ASSERT_NE(job, 0u) << first.out;
    // Task 2 renders frames 7 to 12: cancelled once the first of them is written.
    ASSERT_TRUE(eventually([&] { return fs::exists(f.out / frameName("out", 7)); }));
    const cli::ProgramRun cancel = cli::runProgram({"scancel", std::to_string(job) + "_2"});
    ASSERT_EQ(cancel.status, 0) << cancel.err;
    ASSERT_TRUE(eventually([&] { return jobEnded(job); }));
    EXPECT_EQ(tasksOf(job).at(2).state, "CANCELLED");
    EXPECT_FALSE(fs::exists(f.out / frameName("out", 12))) << "task 2 was not cancelled mid-run";

    options.emplace_back("--wait");
    const ToolRun again = runTool(farmArgs(f, "1-18", options));
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_NE(again.out.find("all 18 frames of"), std::string::npos) << again.out;
    renderLocally(f, "1-18", effect);
    expectSameFrames(f, 18);
    // Only the temporary files of the cancelled task's last frame could be left; none is.
    for (const std::string& name : entriesOf(f.out))
        EXPECT_EQ(name.rfind(".parquell-", 0), std::string::npos) << name;
}

// A PNG whose compressed pixels are damaged but whose chunks are whole (their checksums
// recomputed), so that its header reads and only decoding its pixels fails.
void damagePixels(const fs::path& png) {
    std::string bytes = bytesOf(png);
    const std::size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    const std::size_t length =
        (static_cast<std::size_t>(static_cast<unsigned char>(bytes[idat - 4])) << 24) |
        (static_cast<std::size_t>(static_cast<unsigned char>(bytes[idat - 3])) << 16) |
        (static_cast<std::size_t>(static_cast<unsigned char>(bytes[idat - 2])) << 8) |
        static_cast<std::size_t>(static_cast<unsigned char>(bytes[idat - 1]));
    for (std::size_t i = idat + 4 + length / 2; i < idat + 4 + length / 2 + 8; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x55);
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = idat; i < idat + 4 + length; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    for (int b = 0; b < 4; ++b)
        bytes[idat + 4 + length + static_cast<std::size_t>(b)] =
            static_cast<char>((crc >> (24 - 8 * b)) & 0xff);
    std::ofstream(png, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(FarmCluster, AFrameThatFailsIsReportedWithItsTask) {
    SKIP_WITHOUT_CLUSTER();
    const FarmFolder f;
    writeFrames(f.in, 12, 64, 48);
    damagePixels(f.in / frameName("in", 6));
    const ToolRun farm = runTool(farmArgs(f, "1-12", {"--chunk", "4", "--wait"}));
    EXPECT_EQ(farm.status, 1) << farm.out << farm.err;
    EXPECT_NE(farm.err.find("not whole: missing 6"), std::string::npos) << farm.err;
    EXPECT_NE(farm.err.find("task 2 (frames 5-8): FAILED, exit status 1: parquell render: "
                            "frame 6: cannot read '" +
                            (f.in / frameName("in", 6)).string() + "'"),
              std::string::npos)
        << farm.err;
    EXPECT_NE(farm.err.find("running the same command again renders only the frames"),
              std::string::npos)
        << farm.err;
    for (int frame : {1, 4, 9, 12}) EXPECT_TRUE(fs::exists(f.out / frameName("out", frame)));
}

// The tasks run as another user, for whom the output folder is not writable: as a node whose
// view of a shared folder differs from the submitting machine's.
TEST(FarmCluster, AnOutputFolderTheTasksCannotWriteIsReported) {
    SKIP_WITHOUT_CLUSTER();
    if (::geteuid() != 0) GTEST_SKIP() << "submitting as another user needs root";
    const FarmFolder f;
    writeFrames(f.in, 4, 16, 16);
    const ToolRun farm =
        runTool(farmArgs(f, "1-4", {"--chunk", "2", "--wait", "--sbatch=--uid=nobody"}));
    EXPECT_EQ(farm.status, 1) << farm.out << farm.err;
    EXPECT_NE(farm.err.find("4 of 4 frames of '" + (f.out / "out.####.png").string() +
                            "' not whole: missing 1-4"),
              std::string::npos)
        << farm.err;
    for (const char* task : {"task 1 (frames 1,2): FAILED", "task 2 (frames 3,4): FAILED"})
        EXPECT_NE(farm.err.find(task), std::string::npos) << farm.err;
    EXPECT_NE(
        farm.err.find("cannot write in directory '" + f.out.string() + "': Permission denied"),
        std::string::npos)
        << farm.err;
}

// A task's memory limit is the memory that Slurm gave it less what the process holds: here
// nothing is left for its frame, which it refuses before rendering rather than take more than
// its share of the node.
TEST(FarmCluster, ATaskKeepsWithinTheMemorySlurmGaveIt) {
    SKIP_WITHOUT_CLUSTER();
    const FarmFolder f;
    writeFrames(f.in, 1, 64, 48);
    const ToolRun farm =
        runTool(farmArgs(f, "1", {"--expand", "300", "--wait", "--sbatch=--mem=1"}));
    EXPECT_EQ(farm.status, 1) << farm.out << farm.err;
    EXPECT_NE(farm.err.find("of memory to render, more than the 0 bytes this run may use"),
              std::string::npos)
        << farm.err;
}

// A job that cannot start (held) is followed no longer than --wait-limit says.
TEST(FarmCluster, WaitingGivesUpAtItsLimitAndTheJobGoesOn) {
    SKIP_WITHOUT_CLUSTER();
    const FarmFolder f;
    writeFrames(f.in, 2, 8, 8);
    const ToolRun farm =
        runTool(farmArgs(f, "1-2", {"--wait", "--wait-limit", "2s", "--sbatch=--hold"}));
    const unsigned long job = submittedJob(farm.out);
    ASSERT_NE(job, 0u) << farm.out << farm.err;
    EXPECT_EQ(farm.status, 1) << farm.err;
    EXPECT_NE(farm.err.find("job " + std::to_string(job) + ": 1 pending, 0 running"),
              std::string::npos)
        << farm.err;
    EXPECT_NE(farm.err.find("gave up waiting for job " + std::to_string(job) +
                            " after 2 s (--wait-limit); it goes on"),
              std::string::npos)
        << farm.err;
    EXPECT_EQ(tasksOf(job).at(1).state, "PENDING");
    EXPECT_EQ(cli::runProgram({"scancel", std::to_string(job)}).status, 0);
    EXPECT_TRUE(eventually([&] { return jobEnded(job); }));
}

}  // namespace
