/*
 * Exports OpenCL entry points under their own names and hands each call, arguments unchanged, to
 * the function of that name in the real library, opened on first use. One shared value holds the
 * fault in force; the device query, the program build and the kernel enqueue look at it first and
 * may answer in the real library's place. Forwarding needs the real library, so a program asks
 * faultOpenClHasRealLibrary() before its first OpenCL call.
 */
#include "fault_opencl.h"

#include <dlfcn.h>

#include <atomic>

#include "opencl_declarations.h"

using namespace opencl;

namespace {

// Atomic, since a test may set it on one thread while OpenCL calls read it on others. It holds one
// fault, which stays until the next setOpenClFault().
std::atomic<OpenClFault> gFault{OpenClFault::kNone};

// The static keeps the first call's answer, null included, so a failed open is not tried again.
// Nothing closes the handle, so function pointers taken from it stay valid.
void* realLibrary() {
    // RTLD_LOCAL keeps the real library's symbols, named like those defined here, out of the
    // symbol lookup of libraries loaded later.
    static void* const library = dlopen(PARQUELL_REAL_OPENCL_PATH, RTLD_NOW | RTLD_LOCAL);
    return library;
}

template <typename Function>
Function* real(const char* name) {
    // Looks in the real library's own handle: a global lookup could find the function of that name
    // defined here, which would then call itself.
    return reinterpret_cast<Function*>(realLibrary() != nullptr ? dlsym(realLibrary(), name)
                                                                : nullptr);
}

}  // namespace

// For clFinish this keeps a static clFinishFn pointer, looked up as "clFinish" on the first
// forwarded call. It expands to two statements, the second a return, so it must end a function's
// body and cannot follow an if without braces.
#define PARQUELL_FORWARD(name, ...)                         \
    static name##Fn* const forward = real<name##Fn>(#name); \
    return forward(__VA_ARGS__)

extern "C" {

bool faultOpenClHasRealLibrary() { return realLibrary() != nullptr; }
// Only checks made from now on see the fault: a program built before kBuildFails stays built.
void setOpenClFault(OpenClFault fault) { gFault.store(fault); }

cl_int clGetPlatformIDs(cl_uint entries, cl_platform_id* platforms, cl_uint* count) {
    PARQUELL_FORWARD(clGetPlatformIDs, entries, platforms, count);
}
cl_int clGetPlatformInfo(cl_platform_id platform, cl_platform_info name, std::size_t size,
                         void* value, std::size_t* sizeReturned) {
    PARQUELL_FORWARD(clGetPlatformInfo, platform, name, size, value, sizeReturned);
}
cl_int clGetDeviceIDs(cl_platform_id platform, cl_device_type type, cl_uint entries,
                      cl_device_id* devices, cl_uint* count) {
    PARQUELL_FORWARD(clGetDeviceIDs, platform, type, entries, devices, count);
}
cl_int clGetDeviceInfo(cl_device_id device, cl_device_info name, std::size_t size, void* value,
                       std::size_t* sizeReturned) {
    // A null value, or a buffer under the 8 bytes of cl_device_fp_config, goes on to the real
    // library for its size or error. Otherwise the query succeeds with no capability bit set,
    // which is how OpenCL reports a device without double precision.
    if (name == CL_DEVICE_DOUBLE_FP_CONFIG && gFault.load() == OpenClFault::kNoDoublePrecision &&
        value != nullptr && size >= sizeof(cl_device_fp_config)) {
        *static_cast<cl_device_fp_config*>(value) = 0;
        return CL_SUCCESS;
    }
    PARQUELL_FORWARD(clGetDeviceInfo, device, name, size, value, sizeReturned);
}
cl_context clCreateContext(const cl_context_properties* properties, cl_uint deviceCount,
                           const cl_device_id* devices, ContextNotify* notify, void* userData,
                           cl_int* error) {
    PARQUELL_FORWARD(clCreateContext, properties, deviceCount, devices, notify, userData, error);
}
cl_int clReleaseContext(cl_context context) { PARQUELL_FORWARD(clReleaseContext, context); }
cl_command_queue clCreateCommandQueue(cl_context context, cl_device_id device,
                                      cl_command_queue_properties properties, cl_int* error) {
    PARQUELL_FORWARD(clCreateCommandQueue, context, device, properties, error);
}
cl_int clReleaseCommandQueue(cl_command_queue queue) {
    PARQUELL_FORWARD(clReleaseCommandQueue, queue);
}
cl_int clGetCommandQueueInfo(cl_command_queue queue, cl_command_queue_info name, std::size_t size,
                             void* value, std::size_t* sizeReturned) {
    PARQUELL_FORWARD(clGetCommandQueueInfo, queue, name, size, value, sizeReturned);
}
cl_mem clCreateBuffer(cl_context context, cl_mem_flags flags, std::size_t size, void* hostPointer,
                      cl_int* error) {
    PARQUELL_FORWARD(clCreateBuffer, context, flags, size, hostPointer, error);
}
cl_int clReleaseMemObject(cl_mem memory) { PARQUELL_FORWARD(clReleaseMemObject, memory); }
cl_int clGetMemObjectInfo(cl_mem memory, cl_mem_info name, std::size_t size, void* value,
                          std::size_t* sizeReturned) {
    PARQUELL_FORWARD(clGetMemObjectInfo, memory, name, size, value, sizeReturned);
}
cl_program clCreateProgramWithSource(cl_context context, cl_uint count, const char** strings,
                                     const std::size_t* lengths, cl_int* error) {
    PARQUELL_FORWARD(clCreateProgramWithSource, context, count, strings, lengths, error);
}
cl_int clBuildProgram(cl_program program, cl_uint deviceCount, const cl_device_id* devices,
                      const char* options, BuildNotify* notify, void* userData) {
    // Returns before the real build, so this call compiles nothing, and a build log asked for
    // afterwards is whatever the real library holds for the program.
    if (gFault.load() == OpenClFault::kBuildFails) return CL_BUILD_PROGRAM_FAILURE;
    PARQUELL_FORWARD(clBuildProgram, program, deviceCount, devices, options, notify, userData);
}
cl_int clGetProgramBuildInfo(cl_program program, cl_device_id device, cl_program_build_info name,
                             std::size_t size, void* value, std::size_t* sizeReturned) {
    PARQUELL_FORWARD(clGetProgramBuildInfo, program, device, name, size, value, sizeReturned);
}
cl_int clReleaseProgram(cl_program program) { PARQUELL_FORWARD(clReleaseProgram, program); }
cl_kernel clCreateKernel(cl_program program, const char* name, cl_int* error) {
    PARQUELL_FORWARD(clCreateKernel, program, name, error);
}
cl_int clSetKernelArg(cl_kernel kernel, cl_uint index, std::size_t size, const void* value) {
    PARQUELL_FORWARD(clSetKernelArg, kernel, index, size, value);
}
cl_int clReleaseKernel(cl_kernel kernel) { PARQUELL_FORWARD(clReleaseKernel, kernel); }
cl_int clEnqueueNDRangeKernel(cl_command_queue queue, cl_kernel kernel, cl_uint dimensions,
                              const std::size_t* globalOffset, const std::size_t* globalSize,
                              const std::size_t* localSize, cl_uint waitCount,
                              const cl_event* waitList, cl_event* event) {
    // This fault and the next answer before anything is queued, so the kernel does not run and the
    // output buffer keeps its contents. The queue itself stays usable: writes, reads and clFinish
    // still reach the real library.
    if (gFault.load() == OpenClFault::kOutOfMemory) return CL_OUT_OF_RESOURCES;
    if (gFault.load() == OpenClFault::kLostQueue) return CL_INVALID_COMMAND_QUEUE;
    PARQUELL_FORWARD(clEnqueueNDRangeKernel, queue, kernel, dimensions, globalOffset, globalSize,
                     localSize, waitCount, waitList, event);
}
cl_int clEnqueueWriteBuffer(cl_command_queue queue, cl_mem buffer, cl_bool blocking,
                            std::size_t offset, std::size_t size, const void* from,
                            cl_uint waitCount, const cl_event* waitList, cl_event* event) {
    PARQUELL_FORWARD(clEnqueueWriteBuffer, queue, buffer, blocking, offset, size, from, waitCount,
                     waitList, event);
}
cl_int clEnqueueReadBuffer(cl_command_queue queue, cl_mem buffer, cl_bool blocking,
                           std::size_t offset, std::size_t size, void* into, cl_uint waitCount,
                           const cl_event* waitList, cl_event* event) {
    PARQUELL_FORWARD(clEnqueueReadBuffer, queue, buffer, blocking, offset, size, into, waitCount,
                     waitList, event);
}
cl_int clFinish(cl_command_queue queue) { PARQUELL_FORWARD(clFinish, queue); }

}  // extern "C"
