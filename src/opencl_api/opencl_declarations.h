// The OpenCL API as far as the OpenFX plug-in and our OpenFX host use it, our own
// declarations: the scalar types, the opaque objects, the constants, and the type of each entry
// point, which the library loaded at run time supplies (opencl_library.h). Names, values and
// signatures are the API's; on 64-bit Windows its calling convention is the platform's only one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace opencl {

using cl_int = std::int32_t;
using cl_uint = std::uint32_t;
using cl_ulong = std::uint64_t;
using cl_bool = cl_uint;
using cl_bitfield = cl_ulong;
using cl_device_type = cl_bitfield;
using cl_device_fp_config = cl_bitfield;
using cl_mem_flags = cl_bitfield;
using cl_command_queue_properties = cl_bitfield;
using cl_platform_info = cl_uint;
using cl_device_info = cl_uint;
using cl_command_queue_info = cl_uint;
using cl_mem_info = cl_uint;
using cl_program_build_info = cl_uint;
using cl_context_properties = std::intptr_t;

// The objects, seen only through their handles.
using cl_platform_id = struct OpaquePlatform*;
using cl_device_id = struct OpaqueDevice*;
using cl_context = struct OpaqueContext*;
using cl_command_queue = struct OpaqueCommandQueue*;
using cl_mem = struct OpaqueMemory*;
using cl_program = struct OpaqueProgram*;
using cl_kernel = struct OpaqueKernel*;
using cl_event = struct OpaqueEvent*;

// As the blocking argument of a read or write, this lets the call return before the copy is done,
// so the host memory must stay alive, and a write's source unchanged, until the queue has finished
// with it.
inline constexpr cl_bool CL_FALSE = 0;
// A blocking read returns once its data has arrived, so the destination can be used at once,
// without clFinish.
inline constexpr cl_bool CL_TRUE = 1;

// Error codes: every call answers CL_SUCCESS or a negative code.
inline constexpr cl_int CL_SUCCESS = 0;
// clGetDeviceIDs answers this when a platform has no device of the requested type, so a search
// over several platforms can move on to the next one.
inline constexpr cl_int CL_DEVICE_NOT_FOUND = -1;
// Drivers may put off allocating a buffer until it is first used, so this can come from an enqueue
// call as well as from clCreateBuffer.
inline constexpr cl_int CL_MEM_OBJECT_ALLOCATION_FAILURE = -4;
// A shortage on the device, where the next code reports one in the host's memory.
inline constexpr cl_int CL_OUT_OF_RESOURCES = -5;
inline constexpr cl_int CL_OUT_OF_HOST_MEMORY = -6;
// The program did not compile or link; the compiler's messages are read with CL_PROGRAM_BUILD_LOG.
inline constexpr cl_int CL_BUILD_PROGRAM_FAILURE = -11;
// The info queries also answer this when the caller's buffer is too small for the value.
inline constexpr cl_int CL_INVALID_VALUE = -30;
// This code and the next two report a handle that is not a valid object of its kind, such as a
// null one.
inline constexpr cl_int CL_INVALID_CONTEXT = -34;
inline constexpr cl_int CL_INVALID_COMMAND_QUEUE = -36;
inline constexpr cl_int CL_INVALID_MEM_OBJECT = -38;

// Device types are bits of a mask, so several can be joined with | in one clGetDeviceIDs call.
inline constexpr cl_device_type CL_DEVICE_TYPE_GPU = 1u << 2;
// The literal is unsigned, so widening it to the 64-bit mask leaves the upper 32 bits zero.
inline constexpr cl_device_type CL_DEVICE_TYPE_ALL = 0xFFFFFFFFu;

// The query name types are all aliases of cl_uint, so the compiler accepts a name passed to the
// wrong info call; the alias only shows the reader which call it belongs to.
inline constexpr cl_platform_info CL_PLATFORM_NAME = 0x0902;
// Names are strings of varying length: a first call with size 0 and a null value gives the length,
// terminating zero included, and a second one reads the text.
inline constexpr cl_device_info CL_DEVICE_NAME = 0x102B;
// The answer is a 64-bit cl_device_fp_config mask; zero means the device has no double precision,
// so kernels that use double cannot run on it.
inline constexpr cl_device_info CL_DEVICE_DOUBLE_FP_CONFIG = 0x1032;
// Together with CL_QUEUE_DEVICE this recovers, from a queue alone, what is needed to build
// programs and create buffers for it. The query adds no reference, so the caller must not release
// the handle on its account.
inline constexpr cl_command_queue_info CL_QUEUE_CONTEXT = 0x1090;
inline constexpr cl_command_queue_info CL_QUEUE_DEVICE = 0x1091;
// A key in clCreateContext's property list, which holds key and value pairs and ends with 0:
// CL_CONTEXT_PLATFORM, the platform handle cast to cl_context_properties, 0.
inline constexpr cl_context_properties CL_CONTEXT_PLATFORM = 0x1084;
inline constexpr cl_mem_flags CL_MEM_READ_WRITE = 1u << 0;
// The answer is a size_t count of bytes, so a cl_uint is too small to receive it on 64-bit
// systems.
inline constexpr cl_mem_info CL_MEM_SIZE = 0x1102;
// A kernel can only use buffers from the context of the queue it runs on, which comparing this
// with CL_QUEUE_CONTEXT can check.
inline constexpr cl_mem_info CL_MEM_CONTEXT = 0x1106;
// Each device has its own log, so the query takes the device as well as the program.
inline constexpr cl_program_build_info CL_PROGRAM_BUILD_LOG = 0x1183;

extern "C" {
using ContextNotify = void(const char* errorInfo, const void* privateInfo, std::size_t size,
                           void* userData);
using BuildNotify = void(cl_program program, void* userData);

using clGetPlatformIDsFn = cl_int(cl_uint entries, cl_platform_id* platforms, cl_uint* count);
using clGetPlatformInfoFn = cl_int(cl_platform_id platform, cl_platform_info name, std::size_t size,
                                   void* value, std::size_t* sizeReturned);
using clGetDeviceIDsFn = cl_int(cl_platform_id platform, cl_device_type type, cl_uint entries,
                                cl_device_id* devices, cl_uint* count);
using clGetDeviceInfoFn = cl_int(cl_device_id device, cl_device_info name, std::size_t size,
                                 void* value, std::size_t* sizeReturned);
using clCreateContextFn = cl_context(const cl_context_properties* properties, cl_uint deviceCount,
                                     const cl_device_id* devices, ContextNotify* notify,
                                     void* userData, cl_int* error);
using clReleaseContextFn = cl_int(cl_context context);
using clCreateCommandQueueFn = cl_command_queue(cl_context context, cl_device_id device,
                                                cl_command_queue_properties properties,
                                                cl_int* error);
using clReleaseCommandQueueFn = cl_int(cl_command_queue queue);
using clGetCommandQueueInfoFn = cl_int(cl_command_queue queue, cl_command_queue_info name,
                                       std::size_t size, void* value, std::size_t* sizeReturned);
using clCreateBufferFn = cl_mem(cl_context context, cl_mem_flags flags, std::size_t size,
                                void* hostPointer, cl_int* error);
using clReleaseMemObjectFn = cl_int(cl_mem memory);
using clGetMemObjectInfoFn = cl_int(cl_mem memory, cl_mem_info name, std::size_t size, void* value,
                                    std::size_t* sizeReturned);
using clCreateProgramWithSourceFn = cl_program(cl_context context, cl_uint count,
                                               const char** strings, const std::size_t* lengths,
                                               cl_int* error);
using clBuildProgramFn = cl_int(cl_program program, cl_uint deviceCount,
                                const cl_device_id* devices, const char* options,
                                BuildNotify* notify, void* userData);
using clGetProgramBuildInfoFn = cl_int(cl_program program, cl_device_id device,
                                       cl_program_build_info name, std::size_t size, void* value,
                                       std::size_t* sizeReturned);
using clReleaseProgramFn = cl_int(cl_program program);
using clCreateKernelFn = cl_kernel(cl_program program, const char* name, cl_int* error);
using clSetKernelArgFn = cl_int(cl_kernel kernel, cl_uint index, std::size_t size,
                                const void* value);
using clReleaseKernelFn = cl_int(cl_kernel kernel);
using clEnqueueNDRangeKernelFn = cl_int(cl_command_queue queue, cl_kernel kernel,
                                        cl_uint dimensions, const std::size_t* globalOffset,
                                        const std::size_t* globalSize, const std::size_t* localSize,
                                        cl_uint waitCount, const cl_event* waitList,
                                        cl_event* event);
using clEnqueueWriteBufferFn = cl_int(cl_command_queue queue, cl_mem buffer, cl_bool blocking,
                                      std::size_t offset, std::size_t size, const void* from,
                                      cl_uint waitCount, const cl_event* waitList, cl_event* event);
using clEnqueueReadBufferFn = cl_int(cl_command_queue queue, cl_mem buffer, cl_bool blocking,
                                     std::size_t offset, std::size_t size, void* into,
                                     cl_uint waitCount, const cl_event* waitList, cl_event* event);
using clFinishFn = cl_int(cl_command_queue queue);
}  // extern "C"

}  // namespace opencl
