// The options of `parquell farm slurm`: render's, which every task renders with, and the farm's
// own.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands/render_options.h"

namespace cli {

// How long --wait follows a job unless --wait-limit says: a night's render and then some.
constexpr std::chrono::hours kDefaultWaitLimit{24};

struct FarmOptions {
    RenderOptions render;
    // Render's options as given, for every task: without the paths, --frames and
    // --skip-existing, which the farm sets, and with --module's path made absolute.
    std::vector<std::string> renderArguments;
    std::optional<std::size_t> chunk;                    // frames a task; unset: defaultChunkFrames
    bool wait = false;                                   // follow the job, then check every frame
    std::chrono::seconds waitLimit = kDefaultWaitLimit;  // how long --wait follows it at most
    bool dryRun = false;                                 // print the job script; submit nothing
    std::vector<std::string> sbatch;                     // passed to sbatch as given
    std::optional<std::filesystem::path> logs;  // the tasks' logs; unset: the current folder
};

// `args` follow "farm slurm". Throws UsageError as parseRenderOptions does, and for a sequence
// without --frames.
FarmOptions parseFarmOptions(std::span<const std::string> args);

// A duration of --wait-limit: whole seconds, or with s, m, h or d ("90m", "12h", "2d").
std::chrono::seconds parseDuration(std::string_view option, std::string_view text);

}  // namespace cli
