// The parquell command. It prepares the process and then loads the tool, whose image
// libraries (some 260, most bound in full as they load) take a tenth of a second to load and
// a hundred megabytes of address space: `--version` needs none of them, and under an
// address-space limit too small for them the command says so instead of the system's loader.
#include <OpenImageIO/oiioversion.h>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "parquell_version.h"

namespace {

constexpr char kToolLibrary[] = "libparquell_tool.so";
constexpr char kToolEntry[] = "parquell_run_tool";
// Under an address-space limit a thread's stack and a thread's malloc arena are reserved in
// full as it starts (8 MiB and 64 MiB by default), far more than the tool's threads use.
constexpr std::size_t kLimitedThreadStack = std::size_t{2} << 20;
constexpr int kLimitedMallocArenas = 2;

using ToolEntry = int (*)(int, char**);

std::string toolDirectory() {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return ".";
    const std::string path(self, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Beside the command in a build tree, under its prefix where the package installs it.
std::string toolLibraryPath() {
    const std::string directory = toolDirectory();
    const std::string beside = directory + "/" + kToolLibrary;
    if (::access(beside.c_str(), F_OK) == 0) return beside;
    const std::string installed = directory + "/../lib/parquell/" + kToolLibrary;
    return ::access(installed.c_str(), F_OK) == 0 ? installed : beside;
}

// The limit on the address space, in bytes; 0 when there is none.
rlim_t addressSpaceLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return limit.rlim_cur;
}

// Before any library starts a thread: under an address-space limit, threads that reserve
// what they use, so that the frames get the room.
void fitThreadsToAddressSpace() {
    pthread_attr_t defaults;
    if (::pthread_getattr_default_np(&defaults) != 0) return;
    std::size_t stack = 0;
    if (::pthread_attr_getstacksize(&defaults, &stack) == 0 && stack > kLimitedThreadStack &&
        ::pthread_attr_setstacksize(&defaults, kLimitedThreadStack) == 0)
        ::pthread_setattr_default_np(&defaults);
    ::pthread_attr_destroy(&defaults);
    ::mallopt(M_ARENA_MAX, kLimitedMallocArenas);
}

// Under an address-space limit some of the libraries' initialisers crash as they load instead of
// failing (OpenImageIO's string table is used unchecked): a child loads them first, and a crash
// there is the limit's. Elsewhere, and when no child can start, this answers true.
bool initialisesWithinLimit(const std::string& library) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL) ? 0 : 1);
    if (child < 0) return true;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return true;
    return !WIFSIGNALED(status);
}

// As every command's output, the version must reach standard output whole.
int printVersion() {
    static char buffer[256];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::printf("parquell %s (OpenImageIO %s)\n", kProjectVersionText, OIIO_VERSION_STRING);
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    std::fprintf(stderr, "parquell: cannot write to standard output: %s\n",
                 errno != 0 ? std::strerror(errno) : "write error");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) return printVersion();
    const rlim_t limit = addressSpaceLimit();
    if (limit != 0) fitThreadsToAddressSpace();
    // The tool keeps OpenImageIO's own pool at one thread; told before the library starts,
    // the library does not start the pool's threads only to stop them.
    ::setenv("OPENIMAGEIO_THREADS", "1", 0);

    const std::string library = toolLibraryPath();
    if (limit != 0 && !initialisesWithinLimit(library)) {
        std::fprintf(stderr,
                     "parquell: out of memory: its libraries cannot start within the address "
                     "space of %llu MiB that the limit allows (ulimit -v)\n",
                     static_cast<unsigned long long>(limit >> 20));
        return 1;
    }
    void* tool = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = tool ? reinterpret_cast<ToolEntry>(::dlsym(tool, kToolEntry)) : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "parquell: cannot load %s: %s", library.c_str(), ::dlerror());
        if (limit != 0)
            std::fprintf(stderr, " (out of memory? the address space is limited to %llu MiB)",
                         static_cast<unsigned long long>(limit >> 20));
        std::fputc('\n', stderr);
        return 1;
    }
    return entry(argc, argv);
}
