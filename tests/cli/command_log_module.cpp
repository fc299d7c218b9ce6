// An effect module that is the real one with a log: it forwards both entry points to the
// module built beside the tests and appends every command number that MainEntry receives, one
// a line, to the file that PARQUELL_COMMAND_LOG names. Tests count the tool's renders by it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <string>

namespace {

// The records pass through untouched, so their types stay opaque here. Commands and errors
// are the host's 32-bit A_long.
using MainEntryFunction = int (*)(int cmd, void* in_data, void* out_data, void* params,
                                  void* output, void* extra);
using PluginDataEntryFunction = int (*)(void* data, void* callback, void* basic_suite,
                                        const char* host_name, const char* host_version);

void* realModule() {
    static void* const module = dlopen(PARQUELL_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) std::abort();
    return module;
}

template <typename Function>
Function realEntry(const char* name) {
    void* const entry = dlsym(realModule(), name);
    if (entry == nullptr) std::abort();
    return std::bit_cast<Function>(entry);
}

void logCommand(int cmd) {
    const char* const path = std::getenv("PARQUELL_COMMAND_LOG");
    if (path == nullptr) return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    const std::string line = std::to_string(cmd) + "\n";
    // One write of a few bytes to a file opened for appending: lines of concurrent frames
    // never interleave.
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::abort();
    ::close(fd);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int MainEntry(int cmd, void* in_data,
                                                                void* out_data, void* params,
                                                                void* output, void* extra) {
    logCommand(cmd);
    static const auto entry = realEntry<MainEntryFunction>("MainEntry");
    return entry(cmd, in_data, out_data, params, output, extra);
}

extern "C" __attribute__((visibility("default"))) int PluginDataEntryFunction2(
    void* data, void* callback, void* basic_suite, const char* host_name,
    const char* host_version) {
    static const auto entry = realEntry<PluginDataEntryFunction>("PluginDataEntryFunction2");
    return entry(data, callback, basic_suite, host_name, host_version);
}
