/*
 * Reads the options that several commands share and picks the module to load; a false from
 * takeSharedOption hands the option back to the caller with its value still untaken.
 */
#include "commands/shared_options.h"

#include "base/limits.h"
#include "effect/plugin_location.h"

namespace cli {

std::filesystem::path SharedOptions::modulePath() const {
    return module ? *module : defaultModulePath();
}

bool takeSharedOption(std::string_view option, Arguments& arguments, SharedOptionsTaken taken,
                      SharedOptions& options) {
    if (option == "--module") {
        options.module = std::filesystem::path(arguments.takeValue());
        return true;
    }
    // Placed after --module, so that a command taking the module only sees --threads and --quiet
    // as options unknown to it.
    if (taken == SharedOptionsTaken::kModuleOnly) return false;
    if (option == "--threads") {
        // Zero is refused because it stands for one thread per core in SharedOptions.
        options.threads =
            static_cast<unsigned>(parseWholeNumber(option, arguments.takeValue(), 1, kMaxThreads));
        return true;
    }
    if (option == "--quiet") {
        arguments.refuseValue();
        options.quiet = true;
        return true;
    }
    return false;
}

}  // namespace cli
