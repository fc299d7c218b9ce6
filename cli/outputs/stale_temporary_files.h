// Temporary files that a killed run of the tool left behind (kill -9, a crash, a power cut):
// removed by the next run that writes beside them. A file is stale when the process its name
// gives no longer exists and nobody holds the lock that a writing run keeps on it, so that a
// live run's file is never touched, not even one of a run in another PID namespace.
#pragma once

#include <filesystem>

namespace cli {

// Removes the stale temporary files of this tool in the directory; returns how many. Files
// that cannot be examined are left alone.
int removeStaleTemporaryFiles(const std::filesystem::path& directory);

}  // namespace cli
