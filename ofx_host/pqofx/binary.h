// A plug-in binary, loaded with the system's loader, and the bundle folder it lives in.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "ofx_core.h"
#include "pqhost/shared_library.h"

namespace pqofx {

class BinaryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The binary of a bundle for the system this host runs on: NAME.ofx.bundle holds it as
// Contents/Linux-x86-64/NAME.ofx, or Contents/Win64/NAME.ofx on Windows.
std::filesystem::path bundleBinary(const std::filesystem::path& bundle);

// Move-only; unloads the library when destroyed.
class Binary {
public:
    // Loads the file (dlopen on Linux, LoadLibraryW on Windows) and resolves
    // "OfxGetNumberOfPlugins" and "OfxGetPlugin". Throws BinaryError naming the path and the
    // reason when the file is missing, cannot be loaded or lacks either function.
    static Binary load(const std::filesystem::path& path);

    int pluginCount() const;
    // Null for an index outside 0 to pluginCount() - 1 (and when the binary answers null).
    OfxPlugin* plugin(int index) const;
    const std::filesystem::path& path() const { return path_; }

private:
    Binary() = default;

    std::optional<pqhost::SharedLibrary> library_;
    OfxGetNumberOfPluginsFunction* count_ = nullptr;
    OfxGetPluginFunction* get_ = nullptr;
    std::filesystem::path path_;
};

}  // namespace pqofx
