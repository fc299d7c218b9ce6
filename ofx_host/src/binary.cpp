#include "pqofx/binary.h"

#include <bit>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace pqofx {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw BinaryError("cannot load OpenFX binary " + path.string() + ": " + reason);
}

#ifdef _WIN32
constexpr char kArchitectureFolder[] = "Win64";

std::string lastErrorText() {
    const DWORD code = GetLastError();
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) --length;
    return std::string(text, length) + " (Windows error " + std::to_string(code) + ")";
}

void* openLibrary(const std::filesystem::path& path) {
    HMODULE handle = LoadLibraryW(path.wstring().c_str());
    if (handle == nullptr) fail(path, lastErrorText());
    return handle;
}

void* findSymbol(void* library, const char* name) {
    return std::bit_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
#else
constexpr char kArchitectureFolder[] = "Linux-x86-64";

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

constexpr std::string_view kBundleSuffix = ".bundle";

}  // namespace

std::filesystem::path bundleBinary(const std::filesystem::path& bundle) {
    std::string name = bundle.filename().string();
    if (name.empty()) name = bundle.parent_path().filename().string();  // a trailing slash
    if (name.ends_with(kBundleSuffix)) name.resize(name.size() - kBundleSuffix.size());
    return bundle / "Contents" / kArchitectureFolder / name;
}

Binary Binary::load(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) fail(path, "no such file");
    Binary binary;
    binary.path_ = path;
    binary.library_ = openLibrary(path);
    binary.count_ = reinterpret_cast<OfxGetNumberOfPluginsFunction*>(
        findSymbol(binary.library_, kOfxGetNumberOfPluginsName));
    binary.get_ =
        reinterpret_cast<OfxGetPluginFunction*>(findSymbol(binary.library_, kOfxGetPluginName));
    if (binary.count_ == nullptr) fail(path, std::string("no ") + kOfxGetNumberOfPluginsName);
    if (binary.get_ == nullptr) fail(path, std::string("no ") + kOfxGetPluginName);
    return binary;
}

Binary::Binary(Binary&& other) noexcept
    : library_(std::exchange(other.library_, nullptr)),
      count_(std::exchange(other.count_, nullptr)),
      get_(std::exchange(other.get_, nullptr)),
      path_(std::move(other.path_)) {}

Binary& Binary::operator=(Binary&& other) noexcept {
    if (this != &other) {
        unload();
        library_ = std::exchange(other.library_, nullptr);
        count_ = std::exchange(other.count_, nullptr);
        get_ = std::exchange(other.get_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

Binary::~Binary() { unload(); }

void Binary::unload() noexcept {
    if (library_ != nullptr) closeLibrary(library_);
    library_ = nullptr;
}

int Binary::pluginCount() const { return count_ != nullptr ? count_() : 0; }

OfxPlugin* Binary::plugin(int index) const {
    if (get_ == nullptr || index < 0 || index >= pluginCount()) return nullptr;
    return get_(index);
}

}  // namespace pqofx
