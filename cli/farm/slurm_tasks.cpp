/*
 * Asks squeue about a job array and turns its lines into a status for each task. queryTasks runs
 * the command with squeueArguments and hands the output to parseTaskStates, which splits each line
 * at its bars, decodes the wait status and has phaseOf judge the result. The field order in the
 * arguments and in the parser must stay the same.
 */
#include "farm/slurm_tasks.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "farm/program_run.h"

namespace cli {
namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The whole text must be digits that fit: empty text, a sign, trailing characters or an overflow
// give nothing.
std::optional<unsigned long> number(std::string_view text) {
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The views point into `line`, so its text must outlive them. A bar at the end yields one more,
// empty field: "4-9|PENDING|0|" gives four.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> found;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t bar = std::min(line.find('|', at), line.size());
        found.push_back(trimmed(line.substr(at, bar - at)));
        at = bar + 1;
    }
    return found;
}

}  // namespace

TaskPhase phaseOf(std::string_view state, int exitStatus) {
    for (const std::string_view pending :
         {"PENDING", "CONFIGURING", "REQUEUED", "REQUEUE_HOLD", "REQUEUE_FED", "RESV_DEL_HOLD"})
        if (state == pending) return TaskPhase::kPending;
    for (const std::string_view running :
         {"RUNNING", "COMPLETING", "SUSPENDED", "STAGE_OUT", "SIGNALING", "RESIZING"})
        if (state == running) return TaskPhase::kRunning;
    if (state == "COMPLETED" || (state == "FAILED" && exitStatus == 3)) return TaskPhase::kDone;
    // Every state not named above counts as failed, so one that this list does not know is not
    // taken for pending or done.
    return TaskPhase::kFailed;
}

TaskStates parseTaskStates(std::string_view squeueOutput) {
    TaskStates states;
    for (std::size_t at = 0; at < squeueOutput.size();) {
        const std::size_t end = std::min(squeueOutput.find('\n', at), squeueOutput.size());
        const std::vector<std::string_view> parts = fields(squeueOutput.substr(at, end - at));
        at = end + 1;
        if (parts.size() < 3) continue;
        const std::string_view tasks = parts[0];
        const std::size_t dash = tasks.find('-');
        // Without a dash the substr takes the whole field, and `last` below equals `first`.
        const std::optional<unsigned long> first = number(tasks.substr(0, dash));
        const std::optional<unsigned long> last =
            dash == std::string_view::npos ? first : number(tasks.substr(dash + 1));
        const std::optional<unsigned long> wait = number(parts[2]);
        // Also rejects a range that runs backwards, such as "9-4".
        if (!first || !last || *last < *first || parts[1].empty() || !wait) continue;
        TaskStatus status;
        status.state = std::string(parts[1]);
        // The low seven bits hold the signal and the next byte the exit status: 768 is exit 3 with
        // no signal, so a FAILED task counts as done, while 9 is signal 9 with the exit status
        // left at 0.
        status.signal = static_cast<int>(*wait & 0x7f);
        status.exitStatus = status.signal == 0 ? static_cast<int>((*wait >> 8) & 0xff) : 0;
        status.phase = phaseOf(status.state, status.exitStatus);
        // If a task appears on more than one line, the last line wins.
        for (unsigned long task = *first; task <= *last; ++task) states[task] = status;
    }
    return states;
}

// The bar after each field name has squeue print one after each value, which is what fields()
// splits at.
std::vector<std::string> squeueArguments(unsigned long jobId) {
    return {"squeue",     "--jobs=" + std::to_string(jobId),           "--array", "--states=all",
            "--noheader", "--Format=ArrayTaskID:|,State:|,exit_code:|"};
}

std::optional<TaskStates> queryTasks(unsigned long jobId, std::string& error) {
    const ProgramRun run = runProgram(squeueArguments(jobId));
    // Covers squeue ended by a signal too (-1). The message falls back to standard output when
    // standard error is empty; `error` is left untouched on success. A squeue that cannot be
    // started throws Failure from runProgram instead.
    if (run.status != 0) {
        error = std::string(trimmed(run.err.empty() ? run.out : run.err));
        return std::nullopt;
    }
    return parseTaskStates(run.out);
}

}  // namespace cli
