/*
 * Builds the text of a job array's batch script, the sbatch arguments that submit it and the path
 * of each task's log. The three must agree: the script's case labels cover the indices that
 * --array asks for, and the log path repeats the --output pattern with its numbers filled in.
 */
#include "farm/slurm_job.h"

#include "base/cli_error.h"
#include "farm/frame_chunks.h"
#include "farm/shell_words.h"

namespace cli {
namespace {

// A path in sbatch's file name patterns, where '%' starts a replacement.
std::string patternPath(const std::string& path) {
    std::string text;
    for (const char c : path) text += c == '%' ? std::string("%%") : std::string(1, c);
    return text;
}

}  // namespace

std::string slurmJobScript(const SlurmJob& job) {
    std::size_t frames = 0;
    for (const FrameList& chunk : job.chunks) frames += chunk.size();
    std::string script = "#!/bin/sh\n";
    script += "# " + std::to_string(frames) + " frames in " + std::to_string(job.chunks.size()) +
              (job.chunks.size() == 1 ? " task" : " tasks") +
              ", written by 'parquell farm slurm'. Each task renders its frames with\n"
              "# --skip-existing: run again (requeued, or the job submitted again), it renders\n"
              "# only the frames whose outputs are missing or do not read whole.\n";
    script += "case \"$SLURM_ARRAY_TASK_ID\" in\n";
    // Labels start at 1, as the array does, so chunks[0] belongs to task 1. An index without a
    // label exits with 2 before anything renders.
    for (std::size_t i = 0; i < job.chunks.size(); ++i)
        script += "  " + std::to_string(i + 1) +
                  ") frames=" + shellWord(frameListArgument(job.chunks[i])) + " ;;\n";
    script +=
        "  *) echo \"parquell farm: this job has no array task '$SLURM_ARRAY_TASK_ID'\" >&2; "
        "exit 2 ;;\n";
    script += "esac\n";
    // exec puts the render in the shell's place, so its exit status is the task's own, which
    // phaseOf later reads. The double quotes keep the frame list one argument.
    script += "exec " + shellCommand(job.renderCommand) + " --frames \"$frames\"\n";
    return script;
}

std::vector<std::string> sbatchArguments(const SlurmJob& job) {
    const std::string logs = job.logs.string();
    if (logs.find('\\') != std::string::npos)
        throw UsageError("a log folder whose path holds a backslash (" + quotedPath(job.logs) +
                         ") turns off sbatch's log names: choose another with --logs");
    // In the log name sbatch replaces %A by the array's job id and %a by the task index; only the
    // folder's own percent signs are doubled.
    std::vector<std::string> arguments = {
        "--parsable",
        "--array=1-" + std::to_string(job.chunks.size()),
        "--job-name=" + job.name,
        "--output=" + patternPath(logs) + "/parquell-%A_%a.log",
    };
    arguments.insert(arguments.end(), job.sbatchOptions.begin(), job.sbatchOptions.end());
    return arguments;
}

// Must match the --output pattern above: job 4711, task 3 gives parquell-4711_3.log. The folder is
// not escaped here, as this is a real path and no pattern.
std::filesystem::path taskLogPath(const SlurmJob& job, unsigned long jobId, std::size_t task) {
    return job.logs / ("parquell-" + std::to_string(jobId) + "_" + std::to_string(task) + ".log");
}

}  // namespace cli
