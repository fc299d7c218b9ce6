/*
 * Finds an OpenCL device and moves images between host memory and device buffers.
 * OpenClDevice::find makes a context on the chosen device, an OpenClQueue is created from that
 * device, and a DeviceImage uploads its host image through the queue as it is constructed;
 * readWindow later copies part of the buffer back. On the device rows run bottom-up with a
 * positive stride, whichever way they run on the host. A failed search returns null and a reason,
 * while errors in queues and copies are thrown.
 */
#include "pqofx/opencl_device.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace pqofx {

namespace {

using namespace opencl;

std::string errorText(cl_int error) { return "OpenCL error " + std::to_string(error); }

// Asks for one byte less than the zeroed array holds, so the text is terminated in any case. A
// name that does not fit makes the query fail and gives an empty string.
std::string textOf(const Library& library, cl_device_id device, cl_device_info name) {
    char text[256] = {};
    if (library.clGetDeviceInfo(device, name, sizeof text - 1, text, nullptr) != CL_SUCCESS) {
        return {};
    }
    return text;
}

std::string platformName(const Library& library, cl_platform_id platform) {
    char text[256] = {};
    if (library.clGetPlatformInfo(platform, CL_PLATFORM_NAME, sizeof text - 1, text, nullptr) !=
        CL_SUCCESS) {
        return {};
    }
    return text;
}

// Asks for the count first and then for the devices. OpenCL reports a platform without devices of
// the type as an error, so errors give an empty list and the search goes on.
std::vector<cl_device_id> devicesOf(const Library& library, cl_platform_id platform,
                                    cl_device_type type) {
    cl_uint count = 0;
    if (library.clGetDeviceIDs(platform, type, 0, nullptr, &count) != CL_SUCCESS || count == 0) {
        return {};
    }
    std::vector<cl_device_id> devices(count);
    if (library.clGetDeviceIDs(platform, type, count, devices.data(), nullptr) != CL_SUCCESS) {
        return {};
    }
    return devices;
}

}  // namespace

// On failure returns null and puts the reason in why; on success why is left as it was.
std::unique_ptr<OpenClDevice> OpenClDevice::find(std::string& why) {
    const Library* library = systemLibrary();
    if (library == nullptr) {
        why = "no OpenCL library (libOpenCL.so.1) could be loaded";
        return nullptr;
    }
    cl_uint count = 0;
    if (library->clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS || count == 0) {
        why = "no OpenCL platform is installed (an ICD such as pocl-opencl-icd)";
        return nullptr;
    }
    std::vector<cl_platform_id> platforms(count);
    if (library->clGetPlatformIDs(count, platforms.data(), nullptr) != CL_SUCCESS) {
        why = "the OpenCL platforms could not be listed";
        return nullptr;
    }
    // All platforms are searched for a GPU before any other device is accepted. If the first
    // platform has only a CPU and the second a GPU, the GPU is taken.
    for (const cl_device_type type : {CL_DEVICE_TYPE_GPU, CL_DEVICE_TYPE_ALL}) {
        for (cl_platform_id platform : platforms) {
            const std::vector<cl_device_id> devices = devicesOf(*library, platform, type);
            if (devices.empty()) continue;
            // Pairs of name and value, ended by a zero.
            const cl_context_properties properties[] = {
                CL_CONTEXT_PLATFORM, reinterpret_cast<cl_context_properties>(platform), 0};
            cl_int error = CL_SUCCESS;
            cl_context context =
                library->clCreateContext(properties, 1, devices.data(), nullptr, nullptr, &error);
            if (context == nullptr || error != CL_SUCCESS) {
                why = "the OpenCL context could not be made (" + errorText(error) + ")";
                return nullptr;
            }
            std::string name = textOf(*library, devices[0], CL_DEVICE_NAME) + " (" +
                               platformName(*library, platform) + ")";
            return std::unique_ptr<OpenClDevice>(
                new OpenClDevice(*library, devices[0], context, std::move(name)));
        }
    }
    why = "no OpenCL platform has a device";
    return nullptr;
}

OpenClDevice::OpenClDevice(const Library& library, cl_device_id device, cl_context context,
                           std::string name)
    : library_(library), device_(device), context_(context), name_(std::move(name)) {}

// The device owns the context it was constructed with.
OpenClDevice::~OpenClDevice() { library_.clReleaseContext(context_); }

OpenClQueue::OpenClQueue(const OpenClDevice& device) : device_(device) {
    cl_int error = CL_SUCCESS;
    // Without property flags the queue runs its commands in order, so work enqueued after an
    // upload sees the uploaded pixels.
    queue_ = device.library().clCreateCommandQueue(device.context(), device.device(), 0, &error);
    if (queue_ == nullptr || error != CL_SUCCESS) {
        throw std::runtime_error("the OpenCL command queue could not be made (" + errorText(error) +
                                 ")");
    }
}

OpenClQueue::~OpenClQueue() { device_.library().clReleaseCommandQueue(queue_); }

// Blocks until everything enqueued so far has run.
void OpenClQueue::finish() const {
    const cl_int error = device_.library().clFinish(queue_);
    if (error != CL_SUCCESS) {
        throw std::runtime_error("the OpenCL queue failed (" + errorText(error) + ")");
    }
}

DeviceImage::DeviceImage(const OpenClQueue& queue, const HostImage& image)
    : library_(queue.device().library()),
      bounds_(image.bounds()),
      pixelBytes_(image.pixelBytes()),
      rowBytes_(std::abs(image.rowBytes())) {
    const std::size_t rowPixels = pixelBytes_ * static_cast<std::size_t>(image.width());
    const std::size_t height = static_cast<std::size_t>(image.height());
    // An image without pixels gets no buffer, as OpenCL refuses a size of zero; readWindow and the
    // destructor test for that.
    if (rowPixels == 0 || height == 0) return;
    const std::size_t stride = static_cast<std::size_t>(rowBytes_);
    // The last row counts without its padding, which the host's memory need not have. Three rows
    // of 40 bytes with a stride of 64 take 2 * 64 + 40 = 168 bytes, not 192.
    const std::size_t size = (height - 1) * stride + rowPixels;
    cl_int error = CL_SUCCESS;
    buffer_ =
        library_.clCreateBuffer(queue.device().context(), CL_MEM_READ_WRITE, size, nullptr, &error);
    if (buffer_ == nullptr || error != CL_SUCCESS) {
        throw std::runtime_error("the device has no room for an image of " + std::to_string(size) +
                                 " bytes (" + errorText(error) + ")");
    }
    if (image.rowBytes() > 0) {
        // Rows bottom-up already: the image's memory as it is, padding and all.
        error = library_.clEnqueueWriteBuffer(queue.handle(), buffer_, CL_TRUE, 0, size,
                                              image.data(), 0, nullptr, nullptr);
    } else {
        // Rows that run downwards in memory are sent one at a time, so that row 0 of the buffer is
        // the bottom row, y1.
        for (std::size_t row = 0; row < height && error == CL_SUCCESS; ++row) {
            error = library_.clEnqueueWriteBuffer(
                queue.handle(), buffer_, CL_FALSE, row * stride, rowPixels,
                image.pixelAddress(bounds_.x1, bounds_.y1 + static_cast<int>(row)), 0, nullptr,
                nullptr);
        }
        // The writes above do not block and still read the host's pixels, so they are waited for
        // even after one failed to enqueue. The first error is the one reported.
        const cl_int finished = library_.clFinish(queue.handle());
        if (error == CL_SUCCESS) error = finished;
    }
    if (error != CL_SUCCESS) {
        // The destructor does not run for an object whose constructor throws, so the buffer has to
        // be released here.
        library_.clReleaseMemObject(buffer_);
        throw std::runtime_error("the image could not be copied to the device (" +
                                 errorText(error) + ")");
    }
}

DeviceImage::~DeviceImage() {
    if (buffer_ != nullptr) library_.clReleaseMemObject(buffer_);
}

// Copies only the part of the window that lies inside the device image and leaves other pixels
// alone. The window is not clipped to the host image's own bounds, so that image must contain the
// clipped part.
void DeviceImage::readWindow(const OpenClQueue& queue, HostImage& image,
                             const OfxRectI& window) const {
    const int x1 = std::max(window.x1, bounds_.x1);
    const int x2 = std::min(window.x2, bounds_.x2);
    const int y1 = std::max(window.y1, bounds_.y1);
    const int y2 = std::min(window.y2, bounds_.y2);
    cl_int error = CL_SUCCESS;
    // Tested before the width is made unsigned, where a negative one would turn into a huge size.
    // An empty height just skips the loop.
    if (buffer_ != nullptr && x1 < x2) {
        const std::size_t bytes = pixelBytes_ * static_cast<std::size_t>(x2 - x1);
        for (int y = y1; y < y2 && error == CL_SUCCESS; ++y) {
            // Offsets count from the image's lower left corner. With bounds starting at (10, 20),
            // 64 bytes a row and 4 a pixel, pixel (12, 21) is at 1 * 64 + 2 * 4 = 72.
            const std::size_t offset =
                static_cast<std::size_t>(y - bounds_.y1) * static_cast<std::size_t>(rowBytes_) +
                static_cast<std::size_t>(x1 - bounds_.x1) * pixelBytes_;
            error = library_.clEnqueueReadBuffer(queue.handle(), buffer_, CL_FALSE, offset, bytes,
                                                 image.pixelAddress(x1, y), 0, nullptr, nullptr);
        }
    }
    // Waited for whatever happened: no read may land in the image after this returns.
    const cl_int finished = library_.clFinish(queue.handle());
    // An error from enqueuing comes before one from waiting, as it is nearer the cause.
    if (error == CL_SUCCESS) error = finished;
    if (error != CL_SUCCESS) {
        throw std::runtime_error("the output could not be read from the device (" +
                                 errorText(error) + ")");
    }
}

}  // namespace pqofx
