// "-" in place of a file names standard input (as INPUT) or standard output (as OUTPUT), for a
// single image. Standard input is read whole into a file in memory, which the readers open by
// its path as they open any file; messages still call it "standard input".
#pragma once

#include <filesystem>

namespace cli {

inline bool isStandardStream(const std::filesystem::path& path) { return path == "-"; }

// The path that standard input's bytes are read through: set once, before any thread starts.
void setStandardInputPath(const std::filesystem::path& path);
bool isStandardInputPath(const std::filesystem::path& path);

}  // namespace cli
