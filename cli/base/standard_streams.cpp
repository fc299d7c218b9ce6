/*
 * Keeps one path for the whole process, empty until it is set, and an empty one matches no file.
 */
#include "base/standard_streams.h"

namespace cli {
namespace {

std::filesystem::path& standardInputPath() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

void setStandardInputPath(const std::filesystem::path& path) { standardInputPath() = path; }

bool isStandardInputPath(const std::filesystem::path& path) {
    return !standardInputPath().empty() && path == standardInputPath();
}

}  // namespace cli
