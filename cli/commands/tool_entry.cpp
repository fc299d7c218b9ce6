// The tool's entry, which the parquell command loads with the image libraries behind it.
#include <string>
#include <vector>

#include "commands/commands.h"

extern "C" __attribute__((visibility("default"))) int parquell_run_tool(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return cli::runTool(args);
}
