// Runs the built parquell tool as a user would, capturing what it prints and its exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // the exit status; -1 if the tool did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

struct ToolRunOptions {
    std::filesystem::path workingDirectory;  // empty: the test's own
    bool stderrIsTerminal = false;           // standard error on a pseudo-terminal
};

ToolRun runTool(const std::vector<std::string>& args, const ToolRunOptions& options = {});

// The built tool and the built module.
std::filesystem::path toolPath();
std::filesystem::path modulePath();
