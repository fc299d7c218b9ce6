// An effect module: its two entry points, loaded from a file or given directly.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "ae_effect.h"
#include "pqhost/shared_library.h"

namespace pqhost {

class ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Move-only; unloads the library (if it loaded one) when destroyed.
class Module {
public:
    // Loads the library (dlopen on Linux, LoadLibraryW on Windows) and resolves "MainEntry"
    // and "PluginDataEntryFunction2". Throws ModuleError, with the path and the reason, when
    // the file is missing, cannot be loaded or lacks either entry point.
    static Module load(const std::filesystem::path& path);

    // Entry points linked into the caller. Throws ModuleError if either is null.
    Module(PF_FilterProc main, PluginDataEntryFunction2Ptr pluginData);

    PF_FilterProc mainEntry() const { return mainEntry_; }
    PluginDataEntryFunction2Ptr pluginDataEntry() const { return pluginDataEntry_; }
    const std::filesystem::path& path() const { return path_; }  // empty when not loaded

private:
    Module() = default;
    std::optional<SharedLibrary> library_;  // none for entry points linked in
    PF_FilterProc mainEntry_ = nullptr;
    PluginDataEntryFunction2Ptr pluginDataEntry_ = nullptr;
    std::filesystem::path path_;
};

}  // namespace pqhost
