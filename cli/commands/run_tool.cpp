#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "base/cli_error.h"
#include "commands/commands.h"
#include "commands/help_text.h"

namespace cli {
namespace {

using Command = int (*)(std::span<const std::string>);

// Larger than anything a command prints: its help, the modes, the About text, a summary.
constexpr std::size_t kStandardOutputBuffer = 64 * 1024;

Command findCommand(std::string_view name) {
    if (name == "render") return runRender;
    if (name == "farm") return runFarm;
    if (name == "demo") return runDemo;
    if (name == "modes") return runModes;
    if (name == "about") return runAbout;
    return nullptr;
}

int report(const std::string& command, std::string_view message, int status) {
    std::fprintf(stderr, "parquell %s: %.*s\n", command.c_str(), static_cast<int>(message.size()),
                 message.data());
    return status;
}

int runCommand(std::span<const std::string> args) {
    if (args.empty()) {
        std::fputs("parquell: no command given (try 'parquell --help')\n", stderr);
        return kExitUsage;
    }
    const std::string& name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        printText(kToolHelp);
        return kExitSuccess;
    }
    const Command command = findCommand(name);
    if (command == nullptr) {
        std::fprintf(stderr, "parquell: unknown command '%s' (try 'parquell --help')\n",
                     name.c_str());
        return kExitUsage;
    }
    try {
        return command(args.subspan(1));
    } catch (const UsageError& e) {
        return report(name, std::string(e.what()) + " (try 'parquell " + name + " --help')",
                      kExitUsage);
    } catch (const std::exception& e) {
        return report(name, describe(e), kExitFailure);
    }
}

}  // namespace

// What a command prints is its result: standard output must have taken all of it, or the
// command failed (a full disk, a closed pipe).
int runTool(std::span<const std::string> args) {
    // Held whole until the end, so that the one flush below meets any failure with its reason:
    // a write failing inside the buffer's own flush leaves only the stream's error flag.
    static char buffer[kStandardOutputBuffer];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const int status = runCommand(args);
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
    const int error = errno;
    const std::string reason = error != 0 ? std::generic_category().message(error) : "write error";
    const std::string prefix =
        !args.empty() && findCommand(args.front()) ? "parquell " + args.front() : "parquell";
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", prefix.c_str(),
                 reason.c_str());
    return status == kExitSuccess ? kExitFailure : status;
}

}  // namespace cli
