// The names of the tool's temporary files: short and of a fixed form, so that a temporary name
// never exceeds a file system's name limit that the output's own name keeps to, and so that a
// later run can tell the files of this tool, and the process that made each, from any other.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// ".parquell-PID-N.part": at most 10 + 10 + 1 + 20 + 5 = 46 bytes, whatever the output's name.
std::string temporaryName(pid_t pid, unsigned long serial);

// The process that made a file of that name; nothing for any other name.
std::optional<pid_t> temporaryNameOwner(std::string_view name);

}  // namespace cli
