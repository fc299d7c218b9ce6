// The built tool against what goes wrong around a render: inputs that are not files, output
// names at the file system's limit, outputs it replaces, temporary files of killed runs and
// signals that arrive while a frame is written.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "sequences/frame_memory.h"
#include "file_text.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

void writeNoise(const std::filesystem::path& path, int side) {
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(side * side * 4));
    std::uint32_t state = 12345;
    for (std::uint8_t& s : samples) {
        state = state * 1664525u + 1013904223u;
        s = static_cast<std::uint8_t>(state >> 24);
    }
    writeRaw(path, side, side, 4, samples);
}

// Hidden and ending in ".part", as the tool's temporary files have always been named.
bool isTemporaryName(const std::string& name) {
    return name.starts_with('.') && name.ends_with(".part");
}

// Waits until the directory holds a temporary file of the tool, for at most a minute.
bool awaitTemporaryFile(const std::filesystem::path& directory) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : entriesOf(directory))
            if (isTemporaryName(name)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A render whose output takes a while to write: the window in which signals arrive. PNG's
// slowest coding, since its fast levels write such a frame in a few tens of milliseconds.
std::vector<std::string> slowRender(const TempDirectory& dir) {
    return {"render", dir / "in.png", dir / "out.png", "--expand", "2000", "--compression",
            "9",      "--quiet"};
}

pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(ToolInputs, OnlyRegularFilesAreRead) {
    const TempDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket.png").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string input;
        const char* kind;
    };
    for (const Case& c :
         {Case{"/dev/zero", "a character device"}, Case{"/dev/urandom", "a character device"},
          Case{(dir / "fifo.png").string(), "a FIFO"}, Case{socketPath, "a socket"}}) {
        SCOPED_TRACE(c.input);
        const ToolRun run = runTool({"render", c.input, dir / "out.png"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(lastLine(run.err),
                  "parquell render: input is not a regular file: '" + c.input + "' is " + c.kind);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fifo.png", "socket.png"}));
    }
    // A sequence's frame too, and its first, whose header the jobs are planned from.
    ASSERT_EQ(::mkfifo((dir / "f.1.png").c_str(), 0600), 0);
    const ToolRun sequence = runTool(
        {"render", (dir / "f.#.png").string(), (dir / "o.#.png").string(), "--frames", "1"});
    EXPECT_EQ(sequence.status, 1);
    EXPECT_EQ(lastLine(sequence.err), "parquell render: frame 1: input is not a regular file: '" +
                                          (dir / "f.1.png").string() + "' is a FIFO");
    ::close(sock);
}

TEST(ToolOutputs, AnOutputNameAtTheFileSystemsLimitIsWritten) {
    const TempDirectory dir;
    writeNoise(dir / "in.png", 8);
    const long nameMax = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    const std::string name = std::string(static_cast<std::size_t>(nameMax) - 4, 'o') + ".png";
    const ToolRun run = runTool({"render", dir / "in.png", dir / name, "--expand", "2", "--quiet"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readRaw<std::uint8_t>(dir / name).spec.width, 12);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.png", name}));
}

TEST(ToolOutputs, AReplacedOutputKeepsItsPermissionBits) {
    const TempDirectory dir;
    writeNoise(dir / "in.png", 8);
    { std::ofstream(dir / "out.png") << "the previous picture"; }
    std::filesystem::permissions(dir / "out.png", std::filesystem::perms(0444));
    const ToolRun run = runTool({"render", dir / "in.png", dir / "out.png", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readRaw<std::uint8_t>(dir / "out.png").spec.width, 8);
    EXPECT_EQ(std::filesystem::status(dir / "out.png").permissions(), std::filesystem::perms(0444));
}

// An output that is a link is written through: the link stays, and its file, elsewhere, holds
// the picture with the permission bits it had.
TEST(ToolOutputs, AnOutputThatIsALinkIsWrittenThrough) {
    const TempDirectory dir;
    writeNoise(dir / "in.png", 8);
    std::filesystem::create_directory(dir / "plates");
    { std::ofstream(dir / "plates" / "plate.png") << "the previous picture"; }
    std::filesystem::permissions(dir / "plates" / "plate.png", std::filesystem::perms(0640));
    std::filesystem::create_symlink("plates/plate.png", dir / "out.png");
    const ToolRun run =
        runTool({"render", dir / "in.png", dir / "out.png", "--expand", "2", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(std::filesystem::is_symlink(dir / "out.png"));
    EXPECT_EQ(std::filesystem::read_symlink(dir / "out.png"), "plates/plate.png");
    EXPECT_EQ(readRaw<std::uint8_t>(dir / "plates" / "plate.png").spec.width, 12);
    EXPECT_EQ(std::filesystem::status(dir / "plates" / "plate.png").permissions(),
              std::filesystem::perms(0640));
    EXPECT_EQ(entriesOf(dir / "plates"), std::vector<std::string>{"plate.png"});
}

// kill -9 leaves the temporary file of the frame in the making; the next run beside it
// removes it. A file that only looks like one, named as the tool once named them, is not the
// tool's to remove, even named after a process that has ended.
TEST(ToolOutputs, TheNextRunRemovesTheTemporaryFilesOfKilledRuns) {
    const TempDirectory dir;
    writeNoise(dir / "in.png", 64);
    ToolRunOptions killMidWrite;
    killMidWrite.whileRunning = [&](pid_t tool) {
        EXPECT_TRUE(awaitTemporaryFile(dir.path()));
        ::kill(tool, SIGKILL);
    };
    const ToolRun killed = runTool(slowRender(dir), killMidWrite);
    ASSERT_EQ(killed.signal, SIGKILL);
    std::vector<std::string> left = dir.entries();
    ASSERT_EQ(left.size(), 2u);
    ASSERT_TRUE(isTemporaryName(left.front())) << left.front();

    const std::string lookalike = ".parquell-" + std::to_string(endedProcess()) + "-3.part";
    { std::ofstream(dir / lookalike) << "a user's file"; }
    const ToolRun next = runTool({"render", dir / "in.png", dir / "next.png", "--quiet"});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{lookalike, "in.png", "next.png"}));

    // A copy of a real leftover under its name is a new file, not the tool's either.
    std::filesystem::rename(dir / lookalike, dir / "lookalike");  // not awaited as the tool's
    ASSERT_EQ(runTool(slowRender(dir), killMidWrite).signal, SIGKILL);
    std::filesystem::rename(dir / "lookalike", dir / lookalike);
    std::string leftover;
    for (const std::string& name : dir.entries())
        if (isTemporaryName(name) && name != lookalike) leftover = name;
    ASSERT_FALSE(leftover.empty());
    std::filesystem::rename(dir / leftover, dir / "moved");
    std::filesystem::copy_file(dir / "moved", dir / leftover);
    std::filesystem::remove(dir / "moved");
    ASSERT_EQ(runTool({"demo", dir / "sheet.png", "--quiet"}).status, 0);
    std::vector<std::string> kept{leftover, lookalike, "in.png", "next.png", "sheet.png"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(dir.entries(), kept);
}

// The run's own input is never taken for a leftover, whatever its name.
TEST(ToolOutputs, AnInputNamedLikeATemporaryFileIsReadAndKept) {
    const TempDirectory dir;
    const std::string input = ".parquell-" + std::to_string(endedProcess()) + "-0.part";
    writeNoise(dir / "in.png", 8);
    std::filesystem::rename(dir / "in.png", dir / input);
    const ToolRun run = runTool({"render", dir / input, dir / "out.png", "--quiet"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{input, "out.png"}));
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs that share a folder from PID namespaces of their own (containers on one render node):
// each one's process id means nothing to the others, and each one's cleanup at its start meets
// the others' files in the making. Every run must write all its frames.
TEST(ToolOutputs, RunsInOtherPidNamespacesKeepTheirFilesInTheMaking) {
    if (std::system("unshare -p -f --mount-proc true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unshare -p -f --mount-proc is not permitted here";
    const TempDirectory dir;
    std::filesystem::create_directory(dir / "out");
    constexpr int kFrames = 20;
    for (int frame = 1; frame <= kFrames; ++frame)
        writeNoise(dir / ("in." + std::to_string(frame) + ".png"), 32);
    constexpr int kRuns = 16;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string script = "cd " + shellQuoted(dir.path()) + " || exit 1; ";
        for (int run = 0; run < kRuns; ++run) {
            const std::string id = std::to_string(round) + "-" + std::to_string(run);
            script += "(unshare -p -f --mount-proc " + shellQuoted(toolPath()) +
                      " render in.#.png out/r" + id + ".#.png --frames 1-" +
                      std::to_string(kFrames) + " --jobs 2 --expand 32 --quiet --module " +
                      shellQuoted(modulePath()) + " 2>err." + id + "; echo $? >status." + id +
                      ") & sleep 0.05; ";
        }
        ASSERT_EQ(std::system((script + "wait").c_str()), 0);
        for (int run = 0; run < kRuns; ++run) {
            const std::string id = std::to_string(round) + "-" + std::to_string(run);
            EXPECT_EQ(contents(dir / ("status." + id)), "0\n") << contents(dir / ("err." + id));
        }
    }
    EXPECT_EQ(entriesOf(dir / "out").size(), std::size_t{3 * kRuns * kFrames});
}

TEST(ToolSignals, AFatalSignalMidWriteLeavesTheOldOutputAndNoTemporaryFile) {
    const rlimit noCore{};  // SIGQUIT would leave a core file
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    const TempDirectory dir;
    writeNoise(dir / "in.png", 64);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        { std::ofstream(dir / "out.png") << "the previous picture"; }
        ToolRunOptions signalMidWrite;
        signalMidWrite.whileRunning = [&](pid_t tool) {
            EXPECT_TRUE(awaitTemporaryFile(dir.path()));
            ::kill(tool, signal);
        };
        const ToolRun run = runTool(slowRender(dir), signalMidWrite);
        EXPECT_EQ(run.signal, signal);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.png", "out.png"}));
        EXPECT_EQ(contents(dir / "out.png"), "the previous picture");
    }
}

// Many workers mid-write when the signal comes: none may create a file after the handler has
// removed the ones there were.
TEST(ToolSignals, ASignalDuringManyJobsLeavesNoTemporaryFile) {
    const TempDirectory dir;
    std::filesystem::create_directory(dir / "out");
    constexpr int kFrames = 200;
    writeNoise(dir / "in.png", 48);
    for (int frame = 1; frame <= kFrames; ++frame)
        std::filesystem::create_hard_link(dir / "in.png",
                                          dir / ("in." + std::to_string(frame) + ".png"));
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        ToolRunOptions signalMidWrite;
        signalMidWrite.whileRunning = [&](pid_t tool) {
            EXPECT_TRUE(awaitTemporaryFile(dir / "out"));
            ::kill(tool, SIGTERM);
        };
        const ToolRun run =
            runTool({"render", (dir / "in.#.png").string(), (dir / "out" / "f.#.png").string(),
                     "--frames", "1-" + std::to_string(kFrames), "--jobs", "16", "--threads", "1",
                     "--expand", "48", "--quiet"},
                    signalMidWrite);
        EXPECT_EQ(run.signal, SIGTERM);
        for (const std::string& name : entriesOf(dir / "out")) {
            EXPECT_FALSE(isTemporaryName(name)) << name;
            if (isTemporaryName(name)) std::filesystem::remove(dir / "out" / name);
        }
    }
}

TEST(ToolSignals, AHangupIgnoredAtTheStartDoesNotStopTheRender) {
    const TempDirectory dir;
    writeNoise(dir / "in.png", 64);
    ToolRunOptions underNohup;
    underNohup.ignoredSignals = {SIGHUP};
    underNohup.whileRunning = [&](pid_t tool) {
        EXPECT_TRUE(awaitTemporaryFile(dir.path()));
        ::kill(tool, SIGHUP);
    };
    const ToolRun run = runTool(slowRender(dir), underNohup);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readRaw<std::uint8_t>(dir / "out.png").spec.width, 4064);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.png", "out.png"}));
}

// The paths of a million frames, made all at once, took 0.7 GB and many seconds before the
// first frame was even looked at; made as each frame's input is checked, before any renders,
// they fit in an address space far too small for them all.
TEST(ToolSequences, FramesArePlannedAsTheyCome) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    const TempDirectory dir;
    ToolRunOptions tightMemory;
    // The libraries and a stack for each of the host's threads, with room to spare.
    tightMemory.addressSpaceLimit =
        (std::uint64_t{600} + 10 * std::max(1u, std::thread::hardware_concurrency())) << 20;
    tightMemory.environment = {"MALLOC_ARENA_MAX=2"};
    const ToolRun run =
        runTool({"render", (dir / "in.####.png").string(), (dir / "out.####.png").string(),
                 "--frames", "0-999999", "--jobs", "1", "--threads", "1", "--quiet"},
                tightMemory);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lastLine(run.err),
              "parquell render: no input of the 1000000 frames exists (the "
              "first: '" +
                  (dir / "in.0000.png").string() + "')");
}

TEST(ToolOutputs, AnOutputThatIsADirectoryIsRefusedBeforeItsFrameIsRead) {
    const TempDirectory dir;
    writeNoise(dir / "f1.png", 8);
    std::filesystem::create_directory(dir / "o1.png");
    const ToolRun run =
        runTool({"render", (dir / "f#.png").string(), (dir / "o#.png").string(), "--frames", "1-2",
                 "--missing-frames", "skip", "--jobs", "1", "--quiet"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lastLine(run.err), "parquell render: frame 1: output is a directory: '" +
                                     (dir / "o1.png").string() + "'");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"f1.png", "o1.png"}));
}

TEST(ToolMemory, AFrameThatCannotFitAloneIsRefusedWithTheSizeItNeeds) {
    const TempDirectory dir;
    writeNoise(dir / "in.png", 64);
    const ToolRun run = runTool(
        {"render", dir / "in.png", dir / "out.png", "--expand", "1000", "--memory-limit", "1M"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(lastLine(run.err).find("parquell render: '" + (dir / "in.png").string() + "' needs "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(" of memory to render, more than the 1.0 MiB this run may use"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.png"});
    EXPECT_EQ(runTool({"render", dir / "in.png", dir / "out.png", "--memory-limit", "lots"}).status,
              2);
}

// A limit over what the machine holds would admit frames it cannot give: the run goes on, with
// a warning.
TEST(ToolMemory, ALimitOverTheMachinesMemoryIsWarnedOf) {
    const TempDirectory dir;
    writeNoise(dir / "in.png", 8);
    const ToolRun run =
        runTool({"render", dir / "in.png", dir / "out.png", "--memory-limit", "1000T", "--quiet"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.rfind("parquell render: warning: --memory-limit 1000 TiB is more than this "
                            "machine's ",
                            0),
              0u)
        << run.err;
    const ToolRun fits =
        runTool({"render", dir / "in.png", dir / "out.png", "--memory-limit", "64M", "--quiet"});
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(fits.err, "");
}

// Memory that runs out all the same (the estimate short, or others taking it meanwhile): the
// allocation that failed is named with its size.
TEST(ToolMemory, RunningOutOfMemoryNamesTheSizeThatFailed) {
    const TempDirectory dir;
    writeNoise(dir / "in.png", 64);
    ToolRunOptions tightMemory;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers map far more than any address space limit; their allocators refuse
    // large blocks instead.
#if defined(__SANITIZE_ADDRESS__)
    const std::string variable = "ASAN_OPTIONS";
#else
    const std::string variable = "TSAN_OPTIONS";
#endif
    const char* const options = std::getenv(variable.c_str());
    tightMemory.environment = {variable + "=" + (options ? std::string(options) + ":" : "") +
                               "allocator_may_return_null=1:max_allocation_size_mb=3072"};
#else
    tightMemory.addressSpaceLimit = std::uint64_t{3} << 30;
    tightMemory.environment = {"MALLOC_ARENA_MAX=2"};  // arenas reserve address space early
#endif
    // The output held whole, where bands of it would fit.
    const ToolRun run =
        runTool({"render", dir / "in.png", dir / "out.png", "--expand", "8000", "--depth", "32",
                 "--memory-limit", "100G", "--band-size", "8G", "--quiet"},
                tightMemory);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(lastLine(run.err).find(
                  "out of memory: a 16064x16064 image of 32-bit channels needs 3.8 GiB"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.png"});
}

// Watches a directory for the tool's temporary files: how many existed at once, at most.
class TemporaryFileWatch {
public:
    explicit TemporaryFileWatch(const std::filesystem::path& directory)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, directory.c_str(), IN_CREATE | IN_MOVED_FROM | IN_DELETE);
    }
    ~TemporaryFileWatch() { ::close(fd_); }
    TemporaryFileWatch(const TemporaryFileWatch&) = delete;
    TemporaryFileWatch& operator=(const TemporaryFileWatch&) = delete;

    int mostAtOnce() {
        alignas(inotify_event) char buffer[64 * 1024];
        int now = 0;
        int most = 0;
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && isTemporaryName(event->name)) {
                    now += (event->mask & IN_CREATE) != 0 ? 1 : -1;
                    most = std::max(most, now);
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        return most;
    }

private:
    int fd_;
};

TEST(ToolMemory, ABudgetForOneFrameAdmitsOneFrameOfASequenceAtATime) {
    const TempDirectory dir;
    std::filesystem::create_directory(dir / "out");
    for (int frame = 1; frame <= 6; ++frame)
        writeNoise(dir / ("in." + std::to_string(frame) + ".png"), 256);
    cli::FrameMemoryRequest request;
    request.effect.left = request.effect.right = request.effect.up = request.effect.down = 300;
    const OIIO::ImageSpec spec = readRaw<std::uint8_t>(dir / "in.1.png").spec;
    const std::uint64_t frame = cli::frameMemory({&spec, 1}, "png", request);

    TemporaryFileWatch watch(dir / "out");
    const ToolRun run =
        runTool({"render", (dir / "in.#.png").string(), (dir / "out" / "f.#.png").string(),
                 "--frames", "1-6", "--jobs", "4", "--expand", "300", "--memory-limit",
                 std::to_string(frame * 3 / 2), "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(entriesOf(dir / "out").size(), 6u);
    EXPECT_EQ(watch.mostAtOnce(), 1);
}

}  // namespace
