#include "pqhost/module.h"

#include <bit>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace pqhost {

namespace {

constexpr char kMainEntryName[] = "MainEntry";
constexpr char kPluginDataEntryName[] = "PluginDataEntryFunction2";

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw ModuleError("cannot load effect module " + path.string() + ": " + reason);
}

#ifdef _WIN32
// The system's own text for the loader's error: MinGW's system_category() knows only errno
// values and would call every Windows error code unknown.
std::string lastErrorText() {
    const DWORD code = GetLastError();
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) {
        --length;
    }
    return std::string(text, length) + " (Windows error " + std::to_string(code) + ")";
}

void* openLibrary(const std::filesystem::path& path) {
    HMODULE handle = LoadLibraryW(path.wstring().c_str());
    if (handle == nullptr) {
        fail(path, lastErrorText());
    }
    return handle;
}

void* findSymbol(void* library, const char* name) {
    FARPROC symbol = GetProcAddress(static_cast<HMODULE>(library), name);
    return std::bit_cast<void*>(symbol);
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
#else
void* openLibrary(const std::filesystem::path& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        fail(path, reason != nullptr ? reason : "unknown loader error");
    }
    return handle;
}

void* findSymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) { dlclose(library); }
#endif

}  // namespace

Module Module::load(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        fail(path, "no such file");
    }
    Module module;
    module.path_ = path;
    module.library_ = openLibrary(path);
    void* mainEntry = findSymbol(module.library_, kMainEntryName);
    void* pluginDataEntry = findSymbol(module.library_, kPluginDataEntryName);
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

Module::Module(PF_FilterProc main, PluginDataEntryFunction2Ptr pluginData)
    : mainEntry_(main), pluginDataEntry_(pluginData) {
    if (mainEntry_ == nullptr || pluginDataEntry_ == nullptr) {
        throw ModuleError("an effect module needs both MainEntry and PluginDataEntryFunction2");
    }
}

Module::Module(Module&& other) noexcept
    : library_(std::exchange(other.library_, nullptr)),
      mainEntry_(std::exchange(other.mainEntry_, nullptr)),
      pluginDataEntry_(std::exchange(other.pluginDataEntry_, nullptr)),
      path_(std::move(other.path_)) {}

Module& Module::operator=(Module&& other) noexcept {
    if (this != &other) {
        unload();
        library_ = std::exchange(other.library_, nullptr);
        mainEntry_ = std::exchange(other.mainEntry_, nullptr);
        pluginDataEntry_ = std::exchange(other.pluginDataEntry_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

Module::~Module() { unload(); }

void Module::unload() noexcept {
    if (library_ != nullptr) {
        closeLibrary(library_);
        library_ = nullptr;
    }
}

}  // namespace pqhost
