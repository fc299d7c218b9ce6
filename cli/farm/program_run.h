// Runs a program by its arguments, with no shell between: what it prints and its exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs `arguments` (the program, found on the PATH, then its arguments) with `input` on its
// standard input. Throws Failure when the program cannot be started.
ProgramRun runProgram(const std::vector<std::string>& arguments, std::string_view input = {});

}  // namespace cli
