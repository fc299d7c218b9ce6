// An effect module: its two entry points, loaded from a file or given directly.
#pragma once

#include <filesystem>
#include <stdexcept>

#include "ae_effect.h"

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
    Module(PF_MainEntryFunc main, PF_PluginDataEntryFunc2 pluginData);

    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module();

    PF_MainEntryFunc mainEntry() const { return mainEntry_; }
    PF_PluginDataEntryFunc2 pluginDataEntry() const { return pluginDataEntry_; }
    const std::filesystem::path& path() const { return path_; }  // empty when not loaded

private:
    Module() = default;
    void unload() noexcept;

    void* library_ = nullptr;
    PF_MainEntryFunc mainEntry_ = nullptr;
    PF_PluginDataEntryFunc2 pluginDataEntry_ = nullptr;
    std::filesystem::path path_;
};

}  // namespace pqhost
