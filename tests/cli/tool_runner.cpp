/*
 * Starts a program in a forked child with its standard streams redirected and turns the way it
 * ended into a ToolRun. Output is captured in files of a directory made for the call or, when
 * standard error is a terminal, read from the pseudo-terminal's master end. What the options
 * change, from ignored signals to the address space limit, is set in the child between fork and
 * exec, so the calling test process keeps its own state.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "temp_directory.h"

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything the terminal's other end received, once the tool has exited.
std::string drain(int master) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return text;  // EIO once the terminal's last user has gone
    }
}

}  // namespace

std::filesystem::path toolPath() { return PARQUELL_TOOL_PATH; }
std::filesystem::path modulePath() { return PARQUELL_MODULE_PATH; }
std::filesystem::path ofxBinaryPath() { return PARQUELL_OFX_BINARY_PATH; }

ToolRun runTool(const std::vector<std::string>& args, const ToolRunOptions& options) {
    const TempDirectory capture;
    const std::string outPath = options.standardOutput.empty() ? (capture / "out").string()
                                                               : options.standardOutput.string();
    const std::string errPath = (capture / "err").string();
    const std::string tool = (options.tool.empty() ? toolPath() : options.tool).string();
    // The pointers borrow from `tool` and `args`, which outlive the exec; execv finds the end of
    // the list by the null pointer.
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int master = -1;
    int slave = -1;
    if (options.stderrIsTerminal && ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");

    const pid_t child = ::fork();
    if (child == 0) {
        const std::string input =
            options.standardInput.empty() ? "/dev/null" : options.standardInput.string();
        const int in = ::open(input.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err =
            slave >= 0 ? slave : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0)
            ::_exit(127);
        // The streams are open by now, so their relative paths are resolved against the caller's
        // directory, not this one.
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
            ::_exit(127);
        // An ignored signal stays ignored across exec, whereas a handler would be reset to the
        // default.
        for (const int signal : options.ignoredSignals) std::signal(signal, SIG_IGN);
        for (const std::string& variable : options.environment)
            ::putenv(const_cast<char*>(variable.c_str()));
        const rlimit addressSpace{options.addressSpaceLimit, options.addressSpaceLimit};
        if (options.addressSpaceLimit != 0 && ::setrlimit(RLIMIT_AS, &addressSpace) != 0)
            ::_exit(127);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    // The parent's own copy would keep the terminal in use, and drain would go on waiting after
    // the tool has exited.
    if (slave >= 0) ::close(slave);
    if (child < 0) throw std::runtime_error("fork failed");

    if (options.whileRunning) options.whileRunning(child);
    ToolRun run;
    std::string terminal;
    // Drained before the wait: a tool with more to print than the terminal buffers would block in
    // its write and never exit.
    if (master >= 0) terminal = drain(master);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (master >= 0) ::close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (options.standardOutput.empty()) run.out = slurp(outPath);
    run.err = master >= 0 ? terminal : slurp(errPath);
    return run;
}
