#include "effect/plugin_location.h"

#include <system_error>

namespace cli {
namespace {

std::filesystem::path toolDirectory() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// `beside` in the tool's folder if it exists there, else `installed` under the tool's prefix
// if it exists there, else the first, which the load then names in its error.
std::filesystem::path firstPresent(const std::filesystem::path& beside,
                                   const std::filesystem::path& installed) {
    const std::filesystem::path directory = toolDirectory();
    std::error_code error;
    if (std::filesystem::exists(directory / beside, error)) return directory / beside;
    const std::filesystem::path underPrefix = (directory / ".." / installed).lexically_normal();
    if (std::filesystem::exists(underPrefix, error)) return underPrefix;
    return directory / beside;
}

}  // namespace

std::filesystem::path defaultModulePath() {
    return firstPresent("Parquell.so", "lib/parquell/Parquell.so");
}

std::filesystem::path defaultBundlePath() {
    return firstPresent("Parquell.ofx.bundle", "OFX/Plugins/Parquell.ofx.bundle");
}

}  // namespace cli
