// Whether an output already written is whole: it reads back, every pixel of every subimage,
// as an input is read. The tool's own outputs appear only complete, but one cut short or
// damaged otherwise (by an older version, another program, the disk) fails this.
#pragma once

#include <filesystem>

namespace cli {

bool readsWhole(const std::filesystem::path& output);

}  // namespace cli
