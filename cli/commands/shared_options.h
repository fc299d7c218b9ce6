// The options that several commands take, read in one place: --module PATH, --threads N and
// --quiet.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/arguments.h"

namespace cli {

struct SharedOptions {
    std::optional<std::filesystem::path> module;  // unset: the module beside the tool
    unsigned threads = 0;                         // iterate threads; 0: one per core
    bool quiet = false;                           // no progress and no summary

    // The module to load: the one named, else the one beside the tool.
    std::filesystem::path modulePath() const;
};

// The shared options a command takes: --module always, --threads and --quiet where it renders.
enum class SharedOptionsTaken { kModuleOnly, kAll };

// Reads `option`, just taken from `arguments`, with its value into `options` when it is one of
// the shared options that the command takes; false for any other option. Throws UsageError for
// a malformed value.
bool takeSharedOption(std::string_view option, Arguments& arguments, SharedOptionsTaken taken,
                      SharedOptions& options);

}  // namespace cli
