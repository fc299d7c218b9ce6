// The tasks of a Slurm job array as squeue reports them, while the job runs and for as long
// after as the controller keeps finished jobs (MinJobAge, five minutes by default).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What a task's state means for the farm.
enum class TaskPhase { kPending, kRunning, kDone, kFailed };

struct TaskStatus {
    std::string state;   // Slurm's own name: PENDING, RUNNING, COMPLETED, FAILED, CANCELLED ...
    int exitStatus = 0;  // the task's exit status, when it exited
    int signal = 0;      // the signal that ended it, if one did
    TaskPhase phase = TaskPhase::kPending;
};

// Array task index: its status.
using TaskStates = std::map<std::size_t, TaskStatus>;

// A state's phase. A task that exits 3 has rendered its frames but for those whose inputs
// were missing (skipped or held as asked), so it is done although Slurm calls it FAILED.
TaskPhase phaseOf(std::string_view state, int exitStatus);

// The lines of `squeue --array --states=all --noheader -O ArrayTaskID:|,State:|,exit_code:|`
// (exit_code a wait status); a pending range "4-9" stands for each of its tasks. Lines of
// another form are left out.
TaskStates parseTaskStates(std::string_view squeueOutput);

// squeue's arguments for the job's tasks.
std::vector<std::string> squeueArguments(unsigned long jobId);

// The job's tasks as squeue reports them now; nothing when squeue fails, with its message in
// `error` (an id the controller no longer knows among them).
std::optional<TaskStates> queryTasks(unsigned long jobId, std::string& error);

}  // namespace cli
