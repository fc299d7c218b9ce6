/*
 * Builds the render's OpenCL program once for a context, device and sample depth, and makes a
 * fresh kernel from it for each render. renderKernel looks the key up in a process-wide map, calls
 * build on a miss, and then answers from the entry, be it a kernel or the recorded failure. One
 * mutex is held from the lookup until the kernel is made, so a second thread that wants the same
 * program waits for the first one's build. releaseRenderPrograms empties the map under the same
 * mutex, after which the next render builds again.
 */
#include "opencl_programs.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "ofx_gpu_render.h"
#include "opencl_kernel_source.h"

namespace {

using namespace opencl;

// A program is kept, built or not, so that its context, which it holds, lives on: no other
// context can come to have its address while the key names it.
struct Program {
    // Kept so that releaseRenderPrograms, which is given no library, can release the program; it
    // must outlive the entry.
    const Library* library;
    cl_program program;
    bool built;
    // A property of the device, not of the build: a program may be built and still be refused to
    // renders that blend.
    bool doublePrecision;
    OfxStatus failure;
    // Also filled for a built program without double precision, so text here does not by itself
    // mean that the build failed.
    std::string message;
};

using ProgramKey = std::tuple<cl_context, cl_device_id, SampleDepth>;

std::mutex& programsMutex() {
    static std::mutex instance;
    return instance;
}

// To be used only with programsMutex held, for as long as an entry is being read.
std::map<ProgramKey, Program>& programs() {
    static std::map<ProgramKey, Program> instance;
    return instance;
}

// Asks for the size first, then for the text. Empty when either call fails, which costs a message
// its device name and nothing more.
std::string deviceText(const Library& library, cl_device_id device, cl_device_info name) {
    std::size_t size = 0;
    if (library.clGetDeviceInfo(device, name, 0, nullptr, &size) != CL_SUCCESS || size == 0) {
        return {};
    }
    std::string text(size, '\0');
    if (library.clGetDeviceInfo(device, name, size, text.data(), nullptr) != CL_SUCCESS) return {};
    // OpenCL counts the closing null in the size: "GPU" comes back as 4 bytes and is cut to 3
    // characters.
    text.resize(text.find('\0') == std::string::npos ? size : text.find('\0'));
    return text;
}

// A query that fails counts as no double precision, so blending is then refused.
bool hasDoublePrecision(const Library& library, cl_device_id device) {
    cl_device_fp_config config = 0;
    return library.clGetDeviceInfo(device, CL_DEVICE_DOUBLE_FP_CONFIG, sizeof config, &config,
                                   nullptr) == CL_SUCCESS &&
           config != 0;
}

std::string buildLog(const Library& library, cl_program program, cl_device_id device) {
    std::size_t size = 0;
    if (library.clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &size) !=
            CL_SUCCESS ||
        size == 0) {
        return {};
    }
    std::string log(size, '\0');
    if (library.clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, size, log.data(),
                                      nullptr) != CL_SUCCESS) {
        return {};
    }
    // The first lines say what went wrong; a message is no place for the whole log.
    constexpr std::size_t kMostShown = 600;
    // Without a null, find gives the largest size_t and the limit wins; a null at 40 cuts the log
    // there instead.
    log.resize(std::min(log.find('\0'), kMostShown));
    return log;
}

bool outOfMemory(cl_int error) {
    return error == CL_OUT_OF_RESOURCES || error == CL_OUT_OF_HOST_MEMORY ||
           error == CL_MEM_OBJECT_ALLOCATION_FAILURE;
}

// Reports through the returned Program: a null program means that creation gave nothing to keep,
// while a program with built false is a failure to remember.
Program build(const Library& library, cl_context context, cl_device_id device, SampleDepth depth) {
    Program built{&library, nullptr, false, hasDoublePrecision(library, device), kOfxStatOK, {}};
    const std::string deviceName = deviceText(library, device, CL_DEVICE_NAME);
    // The pixel size is compiled into the program, which is why the depth is part of the key.
    std::string options = "-DPIXEL_BYTES=" + std::to_string(pixelBytes(depth));
    if (built.doublePrecision) options += " -DPARQUELL_FP64";

    const char* source = kOpenClKernelSource;
    cl_int error = CL_SUCCESS;
    built.program = library.clCreateProgramWithSource(context, 1, &source, nullptr, &error);
    if (built.program == nullptr || error != CL_SUCCESS) {
        built.failure = outOfMemory(error) ? kOfxStatGPUOutOfMemory : kOfxStatGPURenderFailed;
        built.message = "The OpenCL program could not be made for \"" + deviceName + "\" (error " +
                        std::to_string(error) + ").";
        return built;
    }
    // With no callback given, the call returns only when the build has ended, so its error is the
    // build's own result.
    error = library.clBuildProgram(built.program, 1, &device, options.c_str(), nullptr, nullptr);
    if (error != CL_SUCCESS) {
        built.failure = outOfMemory(error) ? kOfxStatGPUOutOfMemory : kOfxStatGPURenderFailed;
        built.message = "The OpenCL program did not build for \"" + deviceName + "\" (error " +
                        std::to_string(error) + "): " + buildLog(library, built.program, device);
        return built;
    }
    built.built = true;
    // Not a failure: the text waits for a render that blends, and other renders use the program as
    // usual.
    if (!built.doublePrecision) {
        built.message = "The OpenCL device \"" + deviceName +
                        "\" has no double precision, which blending needs; a render that "
                        "blends is left to the CPU.";
    }
    return built;
}

}  // namespace

KernelOrFailure renderKernel(const Library& library, cl_context context, cl_device_id device,
                             SampleDepth depth, bool blends) {
    const std::lock_guard lock(programsMutex());
    const ProgramKey key{context, device, depth};
    auto found = programs().find(key);
    if (found == programs().end()) {
        Program program = build(library, context, device, depth);
        // A program that could not even be made holds no context: nothing to keep.
        if (program.program == nullptr) return {nullptr, program.failure, program.message};
        // The map now owns the program's reference, which releaseRenderPrograms gives back.
        found = programs().emplace(key, std::move(program)).first;
    }
    const Program& program = found->second;
    if (!program.built) return {nullptr, program.failure, program.message};
    // Decided at each call, since one entry serves renders that blend and renders that do not.
    if (blends && !program.doublePrecision) {
        return {nullptr, kOfxStatGPURenderFailed, program.message};
    }
    // Made under the lock: the kernel holds its program, so that a purge may let go of the
    // program at any time. One kernel per render, since arguments are the kernel's state.
    cl_int error = CL_SUCCESS;
    // The name must match the kernel function in the source text.
    cl_kernel kernel = library.clCreateKernel(program.program, "renderWindow", &error);
    if (kernel == nullptr || error != CL_SUCCESS) {
        return {nullptr, outOfMemory(error) ? kOfxStatGPUOutOfMemory : kOfxStatGPURenderFailed,
                "The OpenCL kernel could not be made (error " + std::to_string(error) + ")."};
    }
    return {kernel, kOfxStatOK, {}};
}

void releaseRenderPrograms() {
    const std::lock_guard lock(programsMutex());
    for (const auto& [key, program] : programs()) {
        if (program.program != nullptr) program.library->clReleaseProgram(program.program);
    }
    // Cleared under the same lock as the releases, so no lookup can find an entry whose program
    // has been let go.
    programs().clear();
}
