// What --help prints for the tool and for each command.
#pragma once

#include <string_view>

#include "base/cli_error.h"

namespace cli {

extern const std::string_view kToolHelp;
extern const std::string_view kRenderHelp;
extern const std::string_view kFarmHelp;
extern const std::string_view kDemoHelp;
extern const std::string_view kModesHelp;
extern const std::string_view kAboutHelp;

// "unknown option '--expnad': did you mean '--expand'?", the suggestion taken from the
// options that `help` describes.
UsageError unknownOption(std::string_view option, std::string_view help);

// Writes `text` to standard output as it stands.
void printText(std::string_view text);

}  // namespace cli
