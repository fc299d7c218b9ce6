// What the tool reads: regular files only. A device, FIFO or socket could block forever or
// never end (format probing seeks through /dev/zero without end), so it is refused before
// any reader opens it.
#pragma once

#include <filesystem>

namespace cli {

// Throws Failure for a missing input, a directory, or anything else that is not a regular
// file, naming the path and what it is.
void requireRegularInput(const std::filesystem::path& path);

}  // namespace cli
