/*
 * Opens a dynamic library with the platform's loader and ties its unloading to the life of a
 * movable object. Each platform branch supplies the same three helpers, to open, look up and
 * close, so the class code below is shared. A null handle means that the object owns nothing, as
 * after a move or a close; lookups then give null and closing does nothing.
 */
#include "pqhost/shared_library.h"

#include <bit>
#include <string>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace pqhost {

namespace {

#ifdef _WIN32
// The system's own text for the loader's error: MinGW's system_category() knows only errno
// values and would call every Windows error code unknown.
std::string lastErrorText() {
    // Read first, since later system calls may overwrite the thread's error code.
    const DWORD code = GetLastError();
    char text[512] = {};
    // System messages end in a line break, which the loop below trims. If no text is found the
    // length is 0, and code 126 gives just " (Windows error 126)".
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) --length;
    return std::string(text, length) + " (Windows error " + std::to_string(code) + ")";
}

void* openLibrary(const std::filesystem::path& path) {
    HMODULE handle = LoadLibraryW(path.wstring().c_str());
    if (handle == nullptr) throw SharedLibraryError(lastErrorText());
    return handle;
}

void* findSymbol(void* library, const char* name) {
    return std::bit_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
#else
void* openLibrary(const std::filesystem::path& path) {
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw SharedLibraryError(reason != nullptr ? reason : "unknown loader error");
    }
    return handle;
}

void* findSymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) { dlclose(library); }
#endif

}  // namespace

SharedLibrary::SharedLibrary(const std::filesystem::path& path) : handle_(openLibrary(path)) {}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        // The library held so far is unloaded first, or its handle would be lost. The
        // self-assignment test keeps this from unloading the very library being kept.
        close();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() { close(); }

void* SharedLibrary::symbol(const char* name) const {
    return handle_ != nullptr ? findSymbol(handle_, name) : nullptr;
}

void SharedLibrary::close() noexcept {
    if (handle_ != nullptr) closeLibrary(handle_);
    handle_ = nullptr;
}

}  // namespace pqhost
