// The farm's job without a cluster: the words of its script as the shell reads them back, the
// tasks' chunks of frames, sbatch's arguments, squeue's answers and the farm's options.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/cli_error.h"
#include "commands/farm_options.h"
#include "farm/frame_chunks.h"
#include "farm/program_run.h"
#include "farm/shell_words.h"
#include "farm/slurm_job.h"
#include "farm/slurm_tasks.h"
#include "sequences/frame_pattern.h"
#include "sequences/slurm_allocation.h"

namespace {

// Paths that would change what a script does if written carelessly.
const std::vector<std::string> kAwkwardWords = {"/shots/plate.####.exr",
                                                "/with space/a b.####.png",
                                                "/it's/o'clock.####.png",
                                                "/$HOME/$(id)/`id`.####.png",
                                                "/back\\slash/\"q\".####.png",
                                                "/glob/*?[a].####.png",
                                                "/new\nline/x.####.png",
                                                "/tilde/~x;&|<>!#=%.png",
                                                "",
                                                "-n",
                                                "'"};

// Closes a word at each NUL, so two NULs in a row give an empty word, and text after the last NUL
// is dropped. That suits a printf that ends each word with a NUL: an empty argument still shows up
// in the result.
std::vector<std::string> splitAtNul(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// printf repeats its format for each argument, so the shell hands back one NUL-ended word for each
// word it read. No argument can hold a NUL, so even the word with a newline comes back in one
// piece.
TEST(FarmShellWords, TheShellReadsEveryWordBackAsItWas) {
    // The C++ literal leaves a backslash and a zero for the shell, whose single quotes pass them
    // to printf, which writes the NUL.
    const cli::ProgramRun run =
        cli::runProgram({"sh", "-c", "printf '%s\\0' " + cli::shellCommand(kAwkwardWords)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(splitAtNul(run.out), kAwkwardWords);
    // Letters, digits, slashes, dots, dashes and underscores go bare; a # is enough to bring the
    // quotes.
    EXPECT_EQ(cli::shellWord("/shots/a_b-1.0001.exr"), "/shots/a_b-1.0001.exr");
    EXPECT_EQ(cli::shellWord("/shots/a.####.exr"), "'/shots/a.####.exr'");
    EXPECT_EQ(cli::shellWord("--frames"), "--frames");
}

// A job whose render command is printf, so running its script shows the exact words a render would
// be given.
cli::SlurmJob awkwardJob() {
    cli::SlurmJob job;
    // The format is itself one of the command's words: the script must quote it, or the shell
    // would eat the backslash and printf would write no NUL.
    job.renderCommand = {"/usr/bin/printf", "%s\\0"};
    job.renderCommand.insert(job.renderCommand.end(), kAwkwardWords.begin(), kAwkwardWords.end());
    // One chunk for each form of the frames argument: a plain run, a run with a step, and a single
    // frame.
    job.chunks = {{1, 2, 3}, {4, 6, 8}, {9}};
    job.name = "parquell x";
    // The percent sign and the space are there for sbatch, which reads % in a log's name as the
    // start of a replacement.
    job.logs = "/logs/100% done";
    return job;
}

// The script goes to a plain sh on its standard input, with the task's number set in the
// environment as Slurm would set it.
TEST(FarmJobScript, EachTaskRunsTheCommandOnItsOwnFrames) {
    const cli::SlurmJob job = awkwardJob();
    const std::string script = cli::slurmJobScript(job);
    const std::vector<std::string> frames = {"1-3", "4-8:2", "9"};
    // Task numbers start at 1 and the list at 0, so task 2 gets frames[1], \"4-8:2\".
    for (std::size_t task = 1; task <= frames.size(); ++task) {
        const cli::ProgramRun run = cli::runProgram(
            {"env", "SLURM_ARRAY_TASK_ID=" + std::to_string(task), "sh", "-s"}, script);
        ASSERT_EQ(run.status, 0) << run.err;
        // The command's own words come first and unchanged; the script adds only --frames and the
        // chunk's frames behind them.
        std::vector<std::string> expected = kAwkwardWords;
        expected.emplace_back("--frames");
        expected.push_back(frames[task - 1]);
        EXPECT_EQ(splitAtNul(run.out), expected) << "task " << task;
    }
    // The job has three chunks, so task 4 has none. The script must stop with status 2 before the
    // command runs, which the empty output shows.
    const cli::ProgramRun stray =
        cli::runProgram({"env", "SLURM_ARRAY_TASK_ID=4", "sh", "-s"}, script);
    EXPECT_EQ(stray.status, 2);
    EXPECT_EQ(stray.out, "");
}

TEST(FarmJobScript, SbatchGetsTheArrayTheLogsAndTheOptionsAsGiven) {
    cli::SlurmJob job = awkwardJob();
    job.sbatchOptions = {"--partition=render", "--time=1:00:00"};
    // Three chunks make the array 1-3. The directory's % is doubled so that sbatch takes it
    // literally, while %A and %a stay single for it to fill with the job's and the task's numbers.
    // The caller's options come last, in their order.
    EXPECT_EQ(cli::sbatchArguments(job),
              (std::vector<std::string>{"--parsable", "--array=1-3", "--job-name=parquell x",
                                        "--output=/logs/100%% done/parquell-%A_%a.log",
                                        "--partition=render", "--time=1:00:00"}));
    // This is the name of the file on disk, so the directory keeps its single %, and 12 and 3
    // stand where the pattern has %A and %a.
    EXPECT_EQ(cli::taskLogPath(job, 12, 3), "/logs/100% done/parquell-12_3.log");
    // In sbatch's file name patterns a backslash turns the replacements off, so such a directory
    // is refused instead of being passed on.
    job.logs = "/logs/back\\slash";
    EXPECT_THROW((void)cli::sbatchArguments(job), cli::UsageError);
}

// The size counts frames in the list's own order, unsorted, and the last chunk takes what is left:
// seven frames by 3 give 3, 3 and 1. A chunk grows past its size when the next frame is held from
// an input already in it.
TEST(FarmChunks, TasksTakeTheFramesInOrderAndHeldFramesStayWithTheirInput) {
    struct Case {
        cli::FrameList frames;
        std::size_t chunk;
        std::vector<int> missing;
        std::vector<cli::FrameList> expected;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 4, 5, 6, 7}, 3, {}, {{1, 2, 3}, {4, 5, 6}, {7}}},
        {{1, 2, 3}, 5, {}, {{1, 2, 3}}},
        {{5, 1, 9}, 1, {}, {{5}, {1}, {9}}},
        // 4 and 5 render from 3's input, so they stay in its task; 1 and 2 from 3's too.
        {{1, 2, 3, 4, 5, 6, 7}, 2, {1, 2, 4, 5}, {{1, 2, 3, 4, 5}, {6, 7}}},
        {{1, 2, 3, 4}, 2, {3}, {{1, 2, 3}, {4}}},  // 3 renders from 2's input
    };
    for (const Case& c : cases) {
        // A frame has its input unless the case lists it as missing, so an empty list means no
        // frame is held.
        const auto hasInput = [&c](int frame) {
            return std::find(c.missing.begin(), c.missing.end(), frame) == c.missing.end();
        };
        EXPECT_EQ(cli::chunkFrames(c.frames, c.chunk, hasInput), c.expected) << c.chunk;
    }
    // These values fit a thousandth of the frames rounded up, but no less than 10: 10001 frames
    // give 11, and 100000 give 100, which makes 1000 tasks.
    EXPECT_EQ(cli::defaultChunkFrames(40), 10u);
    EXPECT_EQ(cli::defaultChunkFrames(10000), 10u);
    EXPECT_EQ(cli::defaultChunkFrames(10001), 11u);
    EXPECT_EQ(cli::defaultChunkFrames(100000), 100u);
}

// Each text is also parsed back, so writer and parser must agree on both the frames and their
// order. A range needs at least three evenly spaced, rising frames: 1 and 2 stay \"1,2\", and 9,
// 5, 1 are listed singly. In \"10-30:10,31\" the range has taken 30, so 31 stands alone.
TEST(FarmChunks, AChunksFramesArgumentRendersExactlyThoseFrames) {
    const std::vector<std::pair<cli::FrameList, std::string>> cases = {
        {{1, 2, 3, 4}, "1-4"},
        {{1, 3, 5, 7}, "1-7:2"},
        {{1, 2}, "1,2"},
        {{7}, "7"},
        {{1, 2, 3, 10, 20, 30, 31}, "1-3,10-30:10,31"},
        {{9, 5, 1}, "9,5,1"},
        {{0, 5, 6, 7, 9}, "0,5-7,9"},
    };
    for (const auto& [frames, text] : cases) {
        EXPECT_EQ(cli::frameListArgument(frames), text);
        EXPECT_EQ(cli::parseFrameList(text), frames) << text;
    }
}

// The third field is a wait status, with the exit code in the high byte and the signal in the low
// bits: 256 is exit 1, 768 is 3 * 256 and so exit 3, and 15 is signal 15.
TEST(FarmTasks, SqueueLinesGiveEachTasksStateAndExit) {
    const cli::TaskStates states = cli::parseTaskStates(
        "1|COMPLETED|0|\n"
        "2|FAILED|256|\n"
        "3|CANCELLED|15|\n"
        "4-6|PENDING|0|\n"
        "7|RUNNING|0|   \n"
        "8|FAILED|768|\n"
        "junk\n"
        "x|RUNNING|0|\n");
    // The range 4-6 counts as three tasks, and the two lines without a task number are dropped
    // without an error, which leaves tasks 1 to 8.
    ASSERT_EQ(states.size(), 8u);
    EXPECT_EQ(states.at(1).phase, cli::TaskPhase::kDone);
    EXPECT_EQ(states.at(2).phase, cli::TaskPhase::kFailed);
    EXPECT_EQ(states.at(2).exitStatus, 1);
    EXPECT_EQ(states.at(3).phase, cli::TaskPhase::kFailed);
    EXPECT_EQ(states.at(3).signal, 15);
    EXPECT_EQ(states.at(5).phase, cli::TaskPhase::kPending);
    EXPECT_EQ(states.at(7).phase, cli::TaskPhase::kRunning);
    EXPECT_EQ(states.at(8).phase, cli::TaskPhase::kDone);  // exit 3: frames skipped as asked
    EXPECT_EQ(states.at(8).exitStatus, 3);
}

TEST(FarmAllocation, ASlurmJobsCpusAndMemoryFromItsEnvironment) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> variables;
        std::optional<unsigned> cpus;
        std::optional<std::uint64_t> memory;
    };
    constexpr std::uint64_t kMiB = 1024 * 1024;
    // A task's CPU count wins over the node's, and memory for the node over memory per CPU. Memory
    // per CPU is multiplied by the CPUs: 1024 MiB * 4 is 4096 MiB. A count that is no number, or a
    // memory of 0, gives no value at all.
    const std::vector<Case> cases = {
        {{{"SLURM_CPUS_ON_NODE", "4"}}, std::nullopt, std::nullopt},  // not in a job
        {{{"SLURM_JOB_ID", "7"}, {"SLURM_CPUS_ON_NODE", "4"}}, 4u, std::nullopt},
        {{{"SLURM_JOB_ID", "7"}, {"SLURM_CPUS_ON_NODE", "8"}, {"SLURM_CPUS_PER_TASK", "2"}},
         2u,
         std::nullopt},
        {{{"SLURM_JOB_ID", "7"}, {"SLURM_CPUS_ON_NODE", "4"}, {"SLURM_MEM_PER_CPU", "1024"}},
         4u,
         4096 * kMiB},
        {{{"SLURM_JOB_ID", "7"}, {"SLURM_MEM_PER_NODE", "2048"}, {"SLURM_MEM_PER_CPU", "1"}},
         std::nullopt,
         2048 * kMiB},
        {{{"SLURM_JOB_ID", "7"}, {"SLURM_CPUS_ON_NODE", "four"}, {"SLURM_MEM_PER_NODE", "0"}},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        // The lookup stands in for the environment and, like getenv, answers null for a variable
        // that is not set, so the machine's own variables cannot change the result.
        const cli::SlurmAllocation allocation = cli::slurmAllocation([&c](const char* name) {
            for (const auto& [key, value] : c.variables)
                if (std::string_view(key) == name) return value;
            return static_cast<const char*>(nullptr);
        });
        EXPECT_EQ(allocation.cpus, c.cpus);
        EXPECT_EQ(allocation.memory, c.memory);
    }
}

TEST(FarmOptions, TasksGetRendersOptionsAsGivenButThePathsAndFrames) {
    const std::vector<std::string> args = {
        "in.####.png",  "--tiling", "unfold",  "--chunk=4",  "--sbatch",        "--time=5",
        "out.####.png", "--frames", "1-9",     "--expand=3", "--skip-existing", "--wait",
        "--module",     "lib/x.so", "--quiet", "--dry-run",  "--logs",          "logs"};
    const cli::FarmOptions options = cli::parseFarmOptions(args);
    // The order given is kept, but the two paths, --frames, --skip-existing and the farm's own
    // options are left out. The module's path becomes absolute, so it no longer depends on the
    // directory a task starts in.
    EXPECT_EQ(
        options.renderArguments,
        (std::vector<std::string>{"--tiling", "unfold", "--expand=3", "--module",
                                  std::filesystem::absolute("lib/x.so").string(), "--quiet"}));
    EXPECT_EQ(options.render.input, "in.####.png");
    EXPECT_EQ(options.render.output, "out.####.png");
    EXPECT_EQ(options.chunk, 4u);
    // The word after --sbatch is its value even though it begins with dashes.
    EXPECT_EQ(options.sbatch, std::vector<std::string>{"--time=5"});
    EXPECT_TRUE(options.wait);
    EXPECT_TRUE(options.dryRun);
    EXPECT_EQ(options.logs, std::filesystem::path("logs"));
    EXPECT_THROW((void)cli::parseFarmOptions(std::vector<std::string>{"a.png", "b.png"}),
                 cli::UsageError);
    // sbatchArguments writes --array and --output itself, and taskLogPath relies on that log name,
    // so options for the array and the logs are refused in long and short form.
    for (const char* own : {"--array=1-3", "-a1-3", "--output=x", "-ox", "--error=x", "-e"})
        EXPECT_THROW((void)cli::parseFarmOptions(std::vector<std::string>{
                         "a.#.png", "b.#.png", "--frames=1", "--sbatch", own}),
                     cli::UsageError)
            << own;
    // A misspelt option is an error here, not something to hand on to the render.
    EXPECT_THROW((void)cli::parseFarmOptions(std::vector<std::string>{"a.####.png", "b.####.png",
                                                                      "--frames=1", "--chnk=2"}),
                 cli::UsageError);
}

TEST(FarmOptions, AWaitLimitIsADurationInSecondsMinutesHoursOrDays) {
    using std::chrono::seconds;
    // A bare number is seconds; otherwise one unit letter follows, so 90m is 90 * 60 = 5400.
    const std::vector<std::pair<std::string, long>> cases = {
        {"90", 90}, {"45s", 45}, {"90m", 5400}, {"12h", 43200}, {"2d", 172800}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(cli::parseDuration("--wait-limit", text), seconds(expected)) << text;
    // Zero, signs, fractions and unknown units are refused, and 400d shows that there is an upper
    // bound too.
    for (const char* bad : {"", "h", "0", "-5m", "1.5h", "3w", "400d", "m5"})
        EXPECT_THROW((void)cli::parseDuration("--wait-limit", bad), cli::UsageError) << bad;
    EXPECT_EQ(cli::parseFarmOptions(std::vector<std::string>{"a.#.png", "b.#.png", "--frames=1"})
                  .waitLimit,
              cli::kDefaultWaitLimit);
}

}  // namespace
