// Runs the built parquell tool as a user would, capturing what it prints and its exit status.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // the exit status; -1 if the tool did not exit normally
    int signal = 0;   // the signal that ended the tool, if one did
    std::string out;  // standard output
    std::string err;  // standard error
};

struct ToolRunOptions {
    std::filesystem::path workingDirectory;  // empty: the test's own
    bool stderrIsTerminal = false;           // standard error on a pseudo-terminal
    std::vector<int> ignoredSignals;         // ignored when the tool starts, as under nohup
    std::filesystem::path standardOutput;    // where the tool's standard output goes; empty: `out`
    std::filesystem::path standardInput;     // what the tool reads as standard input; empty: none
    std::vector<std::string> environment;    // "NAME=value" set for the tool
    std::uint64_t addressSpaceLimit = 0;     // bytes of address space the tool may map; 0: any
    std::filesystem::path tool;              // a copy of the tool to run; empty: the built one
    // Called once the tool has started, with its process id, while it runs.
    std::function<void(pid_t)> whileRunning;
};

ToolRun runTool(const std::vector<std::string>& args, const ToolRunOptions& options = {});

// The built tool, the built module and the built OpenFX plug-in's binary.
std::filesystem::path toolPath();
std::filesystem::path modulePath();
std::filesystem::path ofxBinaryPath();
