// Compiles only when our declarations of the OpenCL API (opencl_declarations.h) agree with the
// OpenCL headers (Debian's opencl-headers, never part of the project): every constant's value
// and type, every scalar type, and every entry point's type with our opaque handles standing for
// theirs. Our values are taken before the headers' macros of the same names exist.
#include <cstdio>
#include <type_traits>

#include "opencl_declarations.h"

// clang-format off
#define PARQUELL_OPENCL_CONSTANTS(X) \
    X(CL_FALSE) X(CL_TRUE) X(CL_SUCCESS) X(CL_DEVICE_NOT_FOUND) \
    X(CL_MEM_OBJECT_ALLOCATION_FAILURE) X(CL_OUT_OF_RESOURCES) X(CL_OUT_OF_HOST_MEMORY) \
    X(CL_BUILD_PROGRAM_FAILURE) X(CL_INVALID_VALUE) X(CL_INVALID_CONTEXT) \
    X(CL_INVALID_COMMAND_QUEUE) X(CL_INVALID_MEM_OBJECT) X(CL_DEVICE_TYPE_GPU) \
    X(CL_DEVICE_TYPE_ALL) X(CL_PLATFORM_NAME) X(CL_DEVICE_NAME) X(CL_DEVICE_DOUBLE_FP_CONFIG) \
    X(CL_QUEUE_CONTEXT) X(CL_QUEUE_DEVICE) X(CL_CONTEXT_PLATFORM) X(CL_MEM_READ_WRITE) \
    X(CL_MEM_SIZE) X(CL_MEM_CONTEXT) X(CL_PROGRAM_BUILD_LOG)

#define PARQUELL_OPENCL_ENTRY_POINTS(X) \
    X(clGetPlatformIDs) X(clGetPlatformInfo) X(clGetDeviceIDs) X(clGetDeviceInfo) \
    X(clCreateContext) X(clReleaseContext) X(clCreateCommandQueue) X(clReleaseCommandQueue) \
    X(clGetCommandQueueInfo) X(clCreateBuffer) X(clReleaseMemObject) X(clGetMemObjectInfo) \
    X(clCreateProgramWithSource) X(clBuildProgram) X(clGetProgramBuildInfo) X(clReleaseProgram) \
    X(clCreateKernel) X(clSetKernelArg) X(clReleaseKernel) X(clEnqueueNDRangeKernel) \
    X(clEnqueueWriteBuffer) X(clEnqueueReadBuffer) X(clFinish)
// clang-format on

namespace ours {
#define PARQUELL_OURS(name) constexpr auto our_##name = opencl::name;
PARQUELL_OPENCL_CONSTANTS(PARQUELL_OURS)
}  // namespace ours

#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

namespace {

// Our type with each of our handles replaced by the headers', through pointers, const and
// function types, so that signatures compare whole.
template <class T>
struct Theirs {
    using type = T;
};
template <class T>
using TheirsOf = typename Theirs<T>::type;
template <class T>
struct Theirs<T*> {
    using type = TheirsOf<T>*;
};
template <class T>
struct Theirs<const T> {
    using type = const TheirsOf<T>;
};
template <class R, class... A>
struct Theirs<R(A...)> {
    using type = TheirsOf<R>(TheirsOf<A>...);
};

#define PARQUELL_SAME_HANDLE(name) \
    template <>                    \
    struct Theirs<opencl::name> {  \
        using type = ::name;       \
    };
PARQUELL_SAME_HANDLE(cl_platform_id)
PARQUELL_SAME_HANDLE(cl_device_id)
PARQUELL_SAME_HANDLE(cl_context)
PARQUELL_SAME_HANDLE(cl_command_queue)
PARQUELL_SAME_HANDLE(cl_mem)
PARQUELL_SAME_HANDLE(cl_program)
PARQUELL_SAME_HANDLE(cl_kernel)
PARQUELL_SAME_HANDLE(cl_event)

#define PARQUELL_SAME_SCALAR(name) \
    static_assert(std::is_same_v<opencl::name, ::name>, #name " is not the headers' type");
PARQUELL_SAME_SCALAR(cl_int)
PARQUELL_SAME_SCALAR(cl_uint)
PARQUELL_SAME_SCALAR(cl_ulong)
PARQUELL_SAME_SCALAR(cl_bool)
PARQUELL_SAME_SCALAR(cl_bitfield)
PARQUELL_SAME_SCALAR(cl_device_type)
PARQUELL_SAME_SCALAR(cl_device_fp_config)
PARQUELL_SAME_SCALAR(cl_mem_flags)
PARQUELL_SAME_SCALAR(cl_command_queue_properties)
PARQUELL_SAME_SCALAR(cl_platform_info)
PARQUELL_SAME_SCALAR(cl_device_info)
PARQUELL_SAME_SCALAR(cl_command_queue_info)
PARQUELL_SAME_SCALAR(cl_mem_info)
PARQUELL_SAME_SCALAR(cl_program_build_info)
PARQUELL_SAME_SCALAR(cl_context_properties)

// The headers' values are macros of their own types; ours must hold them in the type that
// they are passed as.
#define PARQUELL_SAME_VALUE(name) \
    static_assert(ours::our_##name == name, #name " is not the headers' value");
PARQUELL_OPENCL_CONSTANTS(PARQUELL_SAME_VALUE)

#define PARQUELL_SAME_ENTRY_POINT(name)                                         \
    static_assert(std::is_same_v<TheirsOf<opencl::name##Fn>, decltype(::name)>, \
                  #name " is not declared as the headers declare it");
PARQUELL_OPENCL_ENTRY_POINTS(PARQUELL_SAME_ENTRY_POINT)

}  // namespace

int main() {
    std::puts("our OpenCL declarations are the headers'");
    return 0;
}
