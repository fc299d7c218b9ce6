// What --help prints for the tool and for each command.
#pragma once

#include <string_view>

namespace cli {

extern const std::string_view kToolHelp;
extern const std::string_view kRenderHelp;
extern const std::string_view kDemoHelp;
extern const std::string_view kModesHelp;
extern const std::string_view kAboutHelp;

// Writes `text` to standard output as it stands.
void printText(std::string_view text);

}  // namespace cli
