// The OpenCL library, loaded at run time (libOpenCL.so.1, OpenCL.dll) rather than linked, so
// that a binary which uses it runs where it is absent: the entry points that our code calls,
// found by name.
#pragma once

#include <optional>

#include "opencl_declarations.h"

namespace opencl {

struct Library {
    clGetPlatformIDsFn* clGetPlatformIDs;
    clGetPlatformInfoFn* clGetPlatformInfo;
    clGetDeviceIDsFn* clGetDeviceIDs;
    clGetDeviceInfoFn* clGetDeviceInfo;
    clCreateContextFn* clCreateContext;
    clReleaseContextFn* clReleaseContext;
    clCreateCommandQueueFn* clCreateCommandQueue;
    clReleaseCommandQueueFn* clReleaseCommandQueue;
    clGetCommandQueueInfoFn* clGetCommandQueueInfo;
    clCreateBufferFn* clCreateBuffer;
    clReleaseMemObjectFn* clReleaseMemObject;
    clGetMemObjectInfoFn* clGetMemObjectInfo;
    clCreateProgramWithSourceFn* clCreateProgramWithSource;
    clBuildProgramFn* clBuildProgram;
    clGetProgramBuildInfoFn* clGetProgramBuildInfo;
    clReleaseProgramFn* clReleaseProgram;
    clCreateKernelFn* clCreateKernel;
    clSetKernelArgFn* clSetKernelArg;
    clReleaseKernelFn* clReleaseKernel;
    clEnqueueNDRangeKernelFn* clEnqueueNDRangeKernel;
    clEnqueueWriteBufferFn* clEnqueueWriteBuffer;
    clEnqueueReadBufferFn* clEnqueueReadBuffer;
    clFinishFn* clFinish;
};

// The system's OpenCL library, loaded on first use and kept for the life of the process;
// nullptr when there is none or it lacks an entry point. Safe to call from any thread.
const Library* systemLibrary();

// The entry points of the library of this file name (as the system's loader looks it up), or
// nothing as above. The library stays loaded for the life of the process.
std::optional<Library> loadLibrary(const char* fileName);

}  // namespace opencl
