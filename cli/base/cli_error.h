// The two kinds of failure the tool reports, each with a one-line message naming the problem.
#pragma once

#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/standard_streams.h"
#include "pqhost/image.h"

namespace cli {

// The command line asks for something impossible or malformed: exit status 2.
struct UsageError : std::runtime_error {
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// Anything else that stops a command (files, module, host): exit status 1.
struct Failure : std::runtime_error {
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr char kCannotStartThreads[] =
    "cannot start threads: out of memory for their stacks, or at the system's thread limit";

// An exception's message for the user: the standard library's own names none of them. The
// host's failed image allocations name their size.
inline std::string describe(const std::exception& e) {
    if (dynamic_cast<const pqhost::ImageAllocationFailure*>(&e) != nullptr) return e.what();
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "out of memory";
    if (const auto* failed = dynamic_cast<const std::system_error*>(&e);
        failed != nullptr && failed->code() == std::errc::resource_unavailable_try_again)
        return kCannotStartThreads;
    return e.what();
}

// A path in quotes, as messages name files; standard input by that name.
inline std::string quotedPath(const std::filesystem::path& path) {
    if (isStandardInputPath(path)) return "standard input";
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// A sequence rendered whole but for frames whose inputs were missing, skipped or held as asked.
constexpr int kExitGaps = 3;

}  // namespace cli
