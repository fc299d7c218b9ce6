/*
 * Works out where a bundle keeps its shared library, loads it and resolves the two entry points
 * that count and return its plug-ins. Loading either yields an object with both entry points set
 * or throws BinaryError with the path and the reason. Plug-in records live in the library, so they
 * must not be used once it is unloaded.
 */
#include "pqofx/binary.h"

#include <string>
#include <system_error>

namespace pqofx {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw BinaryError("cannot load OpenFX binary " + path.string() + ": " + reason);
}

#ifdef _WIN32
constexpr char kArchitectureFolder[] = "Win64";
#else
constexpr char kArchitectureFolder[] = "Linux-x86-64";
#endif

constexpr std::string_view kBundleSuffix = ".bundle";

}  // namespace

// On Windows, Blur.ofx.bundle/ gives Blur.ofx.bundle/Contents/Win64/Blur.ofx.
std::filesystem::path bundleBinary(const std::filesystem::path& bundle) {
    std::string name = bundle.filename().string();
    if (name.empty()) name = bundle.parent_path().filename().string();  // a trailing slash
    if (name.ends_with(kBundleSuffix)) name.resize(name.size() - kBundleSuffix.size());
    return bundle / "Contents" / kArchitectureFolder / name;
}

Binary Binary::load(const std::filesystem::path& path) {
    std::error_code error;
    // With an error_code this call does not throw, so a path that cannot be examined also ends
    // here.
    if (!std::filesystem::is_regular_file(path, error)) fail(path, "no such file");
    Binary binary;
    binary.path_ = path;
    try {
        binary.library_.emplace(path);
    } catch (const pqhost::SharedLibraryError& loadError) {
        fail(path, loadError.what());
    }
    binary.count_ = reinterpret_cast<OfxGetNumberOfPluginsFunction*>(
        binary.library_->symbol(kOfxGetNumberOfPluginsName));
    binary.get_ =
        reinterpret_cast<OfxGetPluginFunction*>(binary.library_->symbol(kOfxGetPluginName));
    if (binary.count_ == nullptr) fail(path, std::string("no ") + kOfxGetNumberOfPluginsName);
    if (binary.get_ == nullptr) fail(path, std::string("no ") + kOfxGetPluginName);
    return binary;
}

int Binary::pluginCount() const { return count_ != nullptr ? count_() : 0; }

// The library's own count bounds the index, so get_ never receives one out of range.
OfxPlugin* Binary::plugin(int index) const {
    if (get_ == nullptr || index < 0 || index >= pluginCount()) return nullptr;
    return get_(index);
}

}  // namespace pqofx
