// The Slurm job array that renders a sequence on a farm: one task per chunk of frames, each
// running the tool's own render command on its frames.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sequences/frame_pattern.h"

namespace cli {

struct SlurmJob {
    // The render command of every task, without --frames: the tool, "render", its paths and
    // options, all as the task's node sees them.
    std::vector<std::string> renderCommand;
    std::vector<FrameList> chunks;           // task i + 1 renders chunks[i]
    std::string name;                        // the job's name, as squeue shows it
    std::filesystem::path logs;              // the folder of the tasks' logs
    std::vector<std::string> sbatchOptions;  // passed to sbatch as given
};

// The batch script: it picks the task's frames by SLURM_ARRAY_TASK_ID and runs the render
// command on them, every word quoted for the shell.
std::string slurmJobScript(const SlurmJob& job);

// sbatch's arguments, the script then read from its standard input: the array of tasks, the
// job's name and its logs, then the sbatchOptions. Throws UsageError for a log folder whose
// path holds a backslash, which would turn off sbatch's names of the tasks' logs.
std::vector<std::string> sbatchArguments(const SlurmJob& job);

// Where task `task`'s log goes: stdout and stderr, in the logs folder.
std::filesystem::path taskLogPath(const SlurmJob& job, unsigned long jobId, std::size_t task);

}  // namespace cli
