/*
 * Loads an effect's shared library and resolves the two entry points that the host calls, or takes
 * them directly as function pointers. Both ways throw ModuleError if either is absent, so a
 * constructed Module of this kind has both.
 */
#include "pqhost/module.h"

#include <bit>
#include <string>
#include <system_error>

namespace pqhost {

namespace {

constexpr char kMainEntryName[] = "MainEntry";
constexpr char kPluginDataEntryName[] = "PluginDataEntryFunction2";

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw ModuleError("cannot load effect module " + path.string() + ": " + reason);
}

}  // namespace

Module Module::load(const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code does not throw, so a path that cannot be examined is also
    // reported as a ModuleError.
    if (!std::filesystem::is_regular_file(path, error)) {
        fail(path, "no such file");
    }
    Module module;
    module.path_ = path;
    try {
        // Translates the loader's exception, so that callers have one type to catch and see the
        // path.
        module.library_.emplace(path);
    } catch (const SharedLibraryError& loadError) {
        fail(path, loadError.what());
    }
    void* mainEntry = module.library_->symbol(kMainEntryName);
    void* pluginDataEntry = module.library_->symbol(kPluginDataEntryName);
    if (mainEntry == nullptr) {
        fail(path, std::string("it exports no ") + kMainEntryName);
    }
    if (pluginDataEntry == nullptr) {
        fail(path, std::string("it exports no ") + kPluginDataEntryName);
    }
    module.mainEntry_ = std::bit_cast<PF_FilterProc>(mainEntry);
    module.pluginDataEntry_ = std::bit_cast<PluginDataEntryFunction2Ptr>(pluginDataEntry);
    return module;
}

// For entry points already in the process; no library is opened.
Module::Module(PF_FilterProc main, PluginDataEntryFunction2Ptr pluginData)
    : mainEntry_(main), pluginDataEntry_(pluginData) {
    if (mainEntry_ == nullptr || pluginDataEntry_ == nullptr) {
        throw ModuleError("an effect module needs both MainEntry and PluginDataEntryFunction2");
    }
}

}  // namespace pqhost
