// The tool's commands. Each takes the arguments after its name, prints its results and
// returns the exit status; failures are thrown as UsageError or Failure.
#pragma once

#include <span>
#include <string>

namespace cli {

int runRender(std::span<const std::string> args);
int runFarm(std::span<const std::string> args);
int runDemo(std::span<const std::string> args);
int runModes(std::span<const std::string> args);
int runAbout(std::span<const std::string> args);

// The whole tool: picks the command, and turns every failure into a one-line message on
// standard error and the exit status 1 (failure) or 2 (usage).
int runTool(std::span<const std::string> args);

}  // namespace cli
