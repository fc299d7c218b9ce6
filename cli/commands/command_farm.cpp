/*
 * Splits a range of frames into chunks, submits them to Slurm as one job with a task for each
 * chunk and, when asked to wait, follows the job and checks its results. The constructor makes the
 * checks that need no rendering and builds the job's description; run() turns that into a script,
 * hands it to sbatch and keeps the job's number, which follow() and report() need. follow()
 * gathers the tasks' states to know when to stop and to explain failures. Whether the job
 * succeeded is decided by report(), which reads the outputs back.
 */
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <thread>

#include "base/arguments.h"
#include "base/cli_error.h"
#include "base/sample_depth.h"
#include "commands/commands.h"
#include "commands/farm_options.h"
#include "commands/help_text.h"
#include "commands/progress_bar.h"
#include "farm/frame_chunks.h"
#include "farm/program_run.h"
#include "farm/shell_words.h"
#include "farm/slurm_job.h"
#include "farm/slurm_tasks.h"
#include "files/output_format.h"
#include "files/source_date.h"
#include "files/whole_output.h"
#include "sequences/frame_inputs.h"
#include "sequences/frame_plan.h"

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

// How often --wait asks the controller: soon at first, for short jobs, then every half
// minute, which a busy controller bears from many users.
constexpr std::chrono::milliseconds kFirstPoll{1000};
constexpr std::chrono::milliseconds kLongestPoll{30000};
// How long the controller may stay unreachable before --wait gives up following the job.
constexpr std::chrono::minutes kUnreachableLimit{10};

// The tasks are given the running executable's own absolute path, so that they start this same
// program whatever their search path holds.
std::filesystem::path toolPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw Failure("cannot find this tool's own path: " + error.message());
    return self;
}

// A task's log's last line that says something, where a failing render names its reason.
std::string lastLogLine(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::string line;
    std::string last;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    constexpr std::size_t kShown = 300;
    if (last.size() > kShown) last = last.substr(0, kShown) + "...";
    return last;
}

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One object serves one submission: the constructor throws on what can be refused beforehand, so
// that a mistake costs no place in the queue, and run() is called once on what it prepared.
class FarmCommand {
public:
    explicit FarmCommand(FarmOptions options)
        : options_(std::move(options)),
          plan_(planFrames(options_.render.input, options_.render.output, options_.render.frames)) {
        // What a render refuses before its first frame, refused before any task starts.
        const RenderOptions& render = options_.render;
        const OutputFormat& format =
            render.format ? outputFormatNamed(*render.format) : outputFormatOf(render.output);
        if (render.outDepth && !format.holds(*render.outDepth))
            throw UsageError(std::string(format.name) + " cannot hold " +
                             std::string(sampleDepthText(*render.outDepth)) + " pixels (it holds " +
                             format.depthsText() + ")");
        checkCompression(format, render.compression);
        (void)sourceDateTime();
        const std::filesystem::path directory = plan_.outputDirectory();
        std::error_code error;
        if (!std::filesystem::is_directory(directory, error))
            throw Failure("output directory " + quotedPath(directory) + " " +
                          (std::filesystem::exists(directory, error) ? "is not a directory"
                                                                     : "does not exist"));
        // The gaps are settled before the chunks are cut, because the predicate given to
        // chunkFrames asks of a frame whether its input is missing.
        const FrameGaps found = findFrameGaps(plan_, render.missingFrames);
        gaps_ =
            checkFrameInputs(plan_, found, render.missingFrames,
                             {render.effect, render.downsample, render.acceptCap, render.window});
        const std::set<int> gaps(gaps_.begin(), gaps_.end());
        FrameList frames;
        for (std::size_t i = 0; i < plan_.size(); ++i) frames.push_back(plan_[i].frame);
        job_.chunks =
            chunkFrames(frames, options_.chunk.value_or(defaultChunkFrames(frames.size())),
                        [&gaps](int frame) { return !gaps.contains(frame); });
        // Input and output are made absolute, so that the command means the same files whichever
        // directory a task starts in.
        const std::filesystem::path output = std::filesystem::absolute(render.output);
        outputPattern_ = output.string();
        job_.renderCommand = {toolPath().string(), "render",
                              std::filesystem::absolute(render.input).string(), output.string()};
        job_.renderCommand.insert(job_.renderCommand.end(), options_.renderArguments.begin(),
                                  options_.renderArguments.end());
        // With this a task that runs again leaves alone the outputs that read whole, which is also
        // what lets a repeated farm command render only what is missing or damaged.
        job_.renderCommand.emplace_back("--skip-existing");
        job_.name = "parquell " + output.filename().string();
        job_.logs = options_.logs ? std::filesystem::absolute(*options_.logs)
                                  : std::filesystem::current_path();
        if (!std::filesystem::is_directory(job_.logs, error))
            throw Failure("log folder " + quotedPath(job_.logs) + " is not a folder (--logs)");
        job_.sbatchOptions = options_.sbatch;
    }

    // The script is made before the --dry-run test, so that what is printed is the very text that
    // would be submitted. It goes to standard output and the command line to standard error, so
    // that redirecting the first to a file gives a script ready for sbatch.
    int run() {
        const std::string script = slurmJobScript(job_);
        std::vector<std::string> sbatch = {"sbatch"};
        const std::vector<std::string> arguments = sbatchArguments(job_);
        sbatch.insert(sbatch.end(), arguments.begin(), arguments.end());
        if (options_.dryRun) {
            std::fputs(script.c_str(), stdout);
            std::fprintf(stderr, "parquell farm: not submitted (--dry-run); would run: %s\n",
                         (shellCommand(sbatch) + " < SCRIPT").c_str());
            return kExitSuccess;
        }
        const ProgramRun submitted = runProgram(sbatch, script);
        if (submitted.status != 0)
            throw Failure("sbatch refused the job (exit status " +
                          std::to_string(submitted.status) + "): " + firstLine(submitted.err));
        const std::optional<unsigned long> id = jobId(submitted.out);
        if (!id) throw Failure("sbatch gave no job id: " + firstLine(submitted.out));
        jobId_ = *id;
        std::size_t largest = 0;
        for (const FrameList& chunk : job_.chunks) largest = std::max(largest, chunk.size());
        std::printf(
            "submitted job %lu: %s of %s in %s of at most %zu frames (logs %s)\n", jobId_,
            plural(plan_.size(), "frame", "frames").c_str(), quotedPath(outputPattern_).c_str(),
            plural(job_.chunks.size(), "task", "tasks").c_str(), largest,
            quotedPath(job_.logs / ("parquell-" + std::to_string(jobId_) + "_TASK.log")).c_str());
        // Flushed before the wait, which can be long or end in a throw, so that a redirected
        // output already holds the job's number.
        std::fflush(stdout);
        if (!options_.wait) return kExitSuccess;
        follow();
        return report();
    }

private:
    static std::string firstLine(const std::string& text) {
        const std::size_t start = text.find_first_not_of(" \n");
        if (start == std::string::npos) return "(nothing)";
        return text.substr(start, text.find('\n', start) - start);
    }

    // "12" or "12;cluster", as --parsable prints it.
    static std::optional<unsigned long> jobId(const std::string& out) {
        std::size_t digits = 0;
        while (digits < out.size() && out[digits] >= '0' && out[digits] <= '9') ++digits;
        // Up to 18 digits fit a 64-bit number, so stoul cannot fail for want of range; a longer
        // run of digits, or none at the start, counts as no id. In "12;cluster" the run stops at
        // the semicolon and gives 12.
        if (digits == 0 || digits > 18) return std::nullopt;
        return std::stoul(out.substr(0, digits));
    }

    // Polls the job until no task of it is pending or running, showing each change.
    void follow() {
        const Clock::time_point giveUp = Clock::now() + options_.waitLimit;
        std::chrono::milliseconds interval = kFirstPoll;
        std::optional<Clock::time_point> unreachableSince;
        std::string shown;
        for (;;) {
            std::string error;
            if (const std::optional<TaskStates> now = queryTasks(jobId_, error)) {
                unreachableSince.reset();
                // New states are laid over the old ones rather than replacing them all, so a task
                // that the answer no longer lists keeps the last state seen, which report() needs
                // to explain a failure.
                for (const auto& [task, status] : *now) states_[task] = status;
            } else if (error.find("Invalid job id") != std::string::npos) {
                break;  // the controller has let the finished job go
            } else {
                // Only an unbroken run of failed queries counts: the first one starts the clock
                // and a single answer clears it. Still failing at minute 9 goes on; still failing
                // past minute 10 ends the wait, but not the job.
                if (!unreachableSince) unreachableSince = Clock::now();
                if (Clock::now() - *unreachableSince > kUnreachableLimit)
                    throw Failure("gave up following job " + std::to_string(jobId_) +
                                  ": squeue failed for ten minutes: " + error +
                                  " (the job goes on; run the same command with --wait "
                                  "once it ends to render what is missing and check)");
            }
            std::size_t counts[4] = {};
            for (std::size_t task = 1; task <= job_.chunks.size(); ++task) {
                const auto found = states_.find(task);
                // The phase's number is the index, so TaskPhase must keep the order pending,
                // running, done, failed in which the text below reads counts 0 to 3. A task not
                // yet listed counts as pending, which keeps the loop going.
                ++counts[static_cast<int>(found == states_.end() ? TaskPhase::kPending
                                                                 : found->second.phase)];
            }
            const std::string progress =
                "job " + std::to_string(jobId_) + ": " + std::to_string(counts[0]) + " pending, " +
                std::to_string(counts[1]) + " running, " + std::to_string(counts[2]) + " done, " +
                std::to_string(counts[3]) + " failed";
            if (progress != shown) std::fprintf(stderr, "parquell farm: %s\n", progress.c_str());
            shown = progress;
            if (counts[0] == 0 && counts[1] == 0) break;
            // Tested after the query, so even a very short limit asks at least once, and a job
            // seen to end at the last moment counts as ended.
            if (Clock::now() >= giveUp)
                throw Failure(
                    "gave up waiting for job " + std::to_string(jobId_) + " after " +
                    std::to_string(options_.waitLimit.count()) +
                    " s (--wait-limit); it goes on: 'squeue --jobs=" + std::to_string(jobId_) +
                    "' shows it, and the same command run once it ends renders what "
                    "is missing and checks every frame");
            // The sleep is held to the time left before the deadline; the added millisecond makes
            // up for the cast, which drops fractions and could otherwise wake the loop just too
            // early. With 2.4 s left and an interval of 5 s it sleeps 2401 ms.
            std::this_thread::sleep_for(std::min(
                interval,
                std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()) +
                    std::chrono::milliseconds(1)));
            // Grows by half each round up to the longest: 1000, 1500, 2250, 3375 ms and so on,
            // reaching 30000 with the tenth.
            interval = std::min(kLongestPoll, interval * 3 / 2);
        }
    }

    // Tasks are numbered from 1, so the chunk at index 0 is task 1; a result of 0 means that no
    // chunk holds the frame.
    std::size_t taskOf(int frame) const {
        for (std::size_t i = 0; i < job_.chunks.size(); ++i)
            if (std::find(job_.chunks[i].begin(), job_.chunks[i].end(), frame) !=
                job_.chunks[i].end())
                return i + 1;
        return 0;
    }

    // Reads every frame's output back; prints what is not whole and which tasks failed.
    int report() {
        // Listing the folder first has a network file system's client look at it anew, so
        // that outputs that other hosts wrote are not taken for missing from its cache.
        std::error_code error;
        // The body is empty because reading the entries is the whole purpose. An error merely ends
        // the listing, since the outputs are checked one by one all the same.
        for (std::filesystem::directory_iterator entry(plan_.outputDirectory(), error), end;
             !error && entry != end; entry.increment(error)) {
        }
        std::vector<int> missing;
        std::vector<int> damaged;
        std::set<std::size_t> tasksWithout;
        {
            // The bar lives in a block of its own, so that it is gone before the messages that
            // follow are printed on the same stream.
            ProgressBar bar(stderr, ProgressBar::wanted(stderr, options_.render.quiet),
                            static_cast<long>(plan_.size()), "frames read back");
            for (std::size_t i = 0; i < plan_.size(); ++i) {
                const FrameFiles frame = plan_[i];
                // The file decides, not the task's state: what does not read whole is damaged if
                // something stands at that path, and missing otherwise.
                const bool whole = readsWhole(frame.output);
                bar.advance();
                if (whole) continue;
                (std::filesystem::exists(frame.output, error) ? damaged : missing)
                    .push_back(frame.frame);
                tasksWithout.insert(taskOf(frame.frame));
            }
        }
        std::vector<std::string> failedTasks;
        for (const auto& [task, status] : states_) {
            // Numbers outside 1 to the count of chunks are passed over, since task - 1 indexes the
            // chunks just below.
            if (status.phase != TaskPhase::kFailed || task == 0 || task > job_.chunks.size())
                continue;
            std::string line = "task " + std::to_string(task) + " (frames " +
                               frameListArgument(job_.chunks[task - 1]) + "): " + status.state;
            if (status.signal != 0)
                line += ", signal " + std::to_string(status.signal);
            else
                line += ", exit status " + std::to_string(status.exitStatus);
            const std::filesystem::path log = taskLogPath(job_, jobId_, task);
            const std::string said = lastLogLine(log);
            line += said.empty() ? ", its log " + quotedPath(log) + " empty or missing"
                                 : ": " + said + " (log " + quotedPath(log) + ")";
            failedTasks.push_back(line);
        }
        const std::string output = quotedPath(outputPattern_);
        // Whole outputs make the job a success even where a task is recorded as failed; that
        // failure is then only a warning.
        if (missing.empty() && damaged.empty()) {
            std::printf("job %lu ended: all %s of %s read whole\n", jobId_,
                        plural(plan_.size(), "frame", "frames").c_str(), output.c_str());
            for (const std::string& line : failedTasks)
                std::fprintf(stderr, "parquell farm: warning: %s\n", line.c_str());
            if (!gaps_.empty())
                std::fprintf(stderr, "parquell farm: %s %s, inputs missing: %s\n",
                             plural(gaps_.size(), "frame", "frames").c_str(),
                             options_.render.missingFrames == MissingFrames::kSkip
                                 ? "skipped"
                                 : "held from the frame before",
                             frameListText(gaps_).c_str());
            return gaps_.empty() ? kExitSuccess : kExitGaps;
        }
        std::fprintf(stderr, "parquell farm: job %lu ended with %zu of %s of %s not whole:", jobId_,
                     missing.size() + damaged.size(),
                     plural(plan_.size(), "frame", "frames").c_str(), output.c_str());
        if (!missing.empty()) std::fprintf(stderr, " missing %s", frameListText(missing).c_str());
        if (!damaged.empty())
            std::fprintf(stderr, "%s damaged %s", missing.empty() ? "" : ";",
                         frameListText(damaged).c_str());
        std::fputc('\n', stderr);
        for (const std::string& line : failedTasks)
            std::fprintf(stderr, "parquell farm: %s\n", line.c_str());
        // Names the tasks that owe a frame and never appeared in an answer from the controller,
        // for which the lines above could say nothing.
        for (const std::size_t task : tasksWithout) {
            const auto found = states_.find(task);
            if (found == states_.end())
                std::fprintf(stderr, "parquell farm: task %zu: its end was not seen (log %s)\n",
                             task, quotedPath(taskLogPath(job_, jobId_, task)).c_str());
        }
        std::fputs(
            "parquell farm: running the same command again renders only the frames that are "
            "missing or damaged\n",
            stderr);
        return kExitFailure;
    }

    // Declared ahead of plan_, which the constructor builds from it: members are initialised in
    // the order of their declaration.
    FarmOptions options_;
    FramePlan plan_;
    // Frames whose input is missing, skipped or held; if there are some, a job with whole outputs
    // ends with kExitGaps.
    std::vector<int> gaps_;
    SlurmJob job_;
    std::string outputPattern_;  // absolute
    // Stays 0 until sbatch has answered with a number.
    unsigned long jobId_ = 0;
    TaskStates states_;  // the last state seen of each task
};

}  // namespace

int runFarm(std::span<const std::string> args) {
    if (asksForHelp(args)) {
        printText(kFarmHelp);
        return kExitSuccess;
    }
    if (args.empty()) throw UsageError("farm needs the farm's manager: slurm");
    if (args.front() != "slurm")
        throw UsageError("unknown farm manager '" + args.front() + "' (farm knows slurm)");
    return FarmCommand(parseFarmOptions(args.subspan(1))).run();
}

}  // namespace cli
