/*
 * Passes the arguments after the program's name to cli::runTool and returns its exit status.
 */
#include <string>
#include <vector>

#include "commands/commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return cli::runTool(args);
}
