// A shared library loaded with the system's loader (dlopen on Linux, LoadLibraryW on Windows),
// closed when its owner goes. It knows nothing of either host's API: our After Effects host
// loads effect modules with it, our OpenFX host plug-in binaries.
#pragma once

#include <filesystem>
#include <stdexcept>

namespace pqhost {

// The loader's own reason for a library that would not load.
class SharedLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Move-only.
class SharedLibrary {
public:
    // Throws SharedLibraryError with the loader's reason when the file cannot be loaded.
    explicit SharedLibrary(const std::filesystem::path& path);
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    // Null when the library exports no such name.
    void* symbol(const char* name) const;

private:
    void close() noexcept;

    void* handle_ = nullptr;
};

}  // namespace pqhost
