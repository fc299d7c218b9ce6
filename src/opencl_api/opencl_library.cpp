/*
 * Opens an OpenCL library through the platform's loader and fills a table with its entry points,
 * all or nothing. loadLibrary does the work for a given file name; systemLibrary runs it once for
 * the platform's usual name and gives every caller the same table. Only that name and the two
 * loader wrappers differ between Windows and other systems. The library's handle is not kept and
 * nothing unloads it, so the function pointers stay valid.
 */
#include "opencl_library.h"

#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace opencl {

namespace {

#if defined(_WIN32)
constexpr char kSystemLibrary[] = "OpenCL.dll";

void* openLibrary(const char* fileName) {
    // File names here are ASCII.
    const std::string narrow(fileName);
    // Widening char by char is correct for ASCII only.
    const std::wstring wide(narrow.begin(), narrow.end());
    return reinterpret_cast<void*>(LoadLibraryW(wide.c_str()));
}

void* entryPoint(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
// The versioned name is the one run-time packages install; the plain .so link usually comes with
// development files.
constexpr char kSystemLibrary[] = "libOpenCL.so.1";

// RTLD_NOW makes unresolved symbols fail here rather than at a later call.
void* openLibrary(const char* fileName) { return dlopen(fileName, RTLD_NOW | RTLD_LOCAL); }

void* entryPoint(void* library, const char* name) { return dlsym(library, name); }
#endif

// The function type comes from the slot and the cast accepts any address, so a name paired with
// the wrong member would compile and fail only when called.
template <typename Function>
bool find(void* library, const char* name, Function*& slot) {
    slot = reinterpret_cast<Function*>(entryPoint(library, name));
    return slot != nullptr;
}

}  // namespace

std::optional<Library> loadLibrary(const char* fileName) {
    void* handle = openLibrary(fileName);
    if (handle == nullptr) return std::nullopt;
    Library l{};
    // The chain stops at the first missing name and leaves the later slots null; the partial table
    // is then dropped, so callers need not test single entries.
    const bool complete = find(handle, "clGetPlatformIDs", l.clGetPlatformIDs) &&
                          find(handle, "clGetPlatformInfo", l.clGetPlatformInfo) &&
                          find(handle, "clGetDeviceIDs", l.clGetDeviceIDs) &&
                          find(handle, "clGetDeviceInfo", l.clGetDeviceInfo) &&
                          find(handle, "clCreateContext", l.clCreateContext) &&
                          find(handle, "clReleaseContext", l.clReleaseContext) &&
                          find(handle, "clCreateCommandQueue", l.clCreateCommandQueue) &&
                          find(handle, "clReleaseCommandQueue", l.clReleaseCommandQueue) &&
                          find(handle, "clGetCommandQueueInfo", l.clGetCommandQueueInfo) &&
                          find(handle, "clCreateBuffer", l.clCreateBuffer) &&
                          find(handle, "clReleaseMemObject", l.clReleaseMemObject) &&
                          find(handle, "clGetMemObjectInfo", l.clGetMemObjectInfo) &&
                          find(handle, "clCreateProgramWithSource", l.clCreateProgramWithSource) &&
                          find(handle, "clBuildProgram", l.clBuildProgram) &&
                          find(handle, "clGetProgramBuildInfo", l.clGetProgramBuildInfo) &&
                          find(handle, "clReleaseProgram", l.clReleaseProgram) &&
                          find(handle, "clCreateKernel", l.clCreateKernel) &&
                          find(handle, "clSetKernelArg", l.clSetKernelArg) &&
                          find(handle, "clReleaseKernel", l.clReleaseKernel) &&
                          find(handle, "clEnqueueNDRangeKernel", l.clEnqueueNDRangeKernel) &&
                          find(handle, "clEnqueueWriteBuffer", l.clEnqueueWriteBuffer) &&
                          find(handle, "clEnqueueReadBuffer", l.clEnqueueReadBuffer) &&
                          find(handle, "clFinish", l.clFinish);
    // The library stays loaded either way: a process that found it once keeps it.
    if (!complete) return std::nullopt;
    return l;
}

const Library* systemLibrary() {
    // Initialised once, even if several threads arrive together. A failed load is remembered too
    // and not tried again.
    static const std::optional<Library> library = loadLibrary(kSystemLibrary);
    return library ? &*library : nullptr;
}

}  // namespace opencl
