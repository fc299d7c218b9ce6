// The OpenCL side of our OpenFX host: a device with its context, command queues on it, and
// images on the device as the buffers that an OpenCL render hands the plug-in (a copy of a
// HostImage, rows bottom-up, `rowBytes` apart). OpenCL is loaded at run time; where there is
// none, OpenClDevice::find says why.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ofx_core.h"
#include "opencl_library.h"
#include "pqofx/host_image.h"

namespace pqofx {

class OpenClDevice {
public:
    // The first GPU of any platform, else the first device of any type (PoCL's CPU device
    // here); nothing, with `why` set, where there is no OpenCL library, platform or device, or
    // the context cannot be made.
    static std::unique_ptr<OpenClDevice> find(std::string& why);
    ~OpenClDevice();
    OpenClDevice(const OpenClDevice&) = delete;
    OpenClDevice& operator=(const OpenClDevice&) = delete;

    const opencl::Library& library() const { return library_; }
    opencl::cl_context context() const { return context_; }
    opencl::cl_device_id device() const { return device_; }
    // The device's name and its platform's, as the implementation reports them.
    const std::string& name() const { return name_; }

private:
    OpenClDevice(const opencl::Library& library, opencl::cl_device_id device,
                 opencl::cl_context context, std::string name);
    const opencl::Library& library_;
    opencl::cl_device_id device_;
    opencl::cl_context context_;
    std::string name_;
};

// An in-order command queue on the device. Throws std::runtime_error when it cannot be made.
class OpenClQueue {
public:
    explicit OpenClQueue(const OpenClDevice& device);
    ~OpenClQueue();
    OpenClQueue(const OpenClQueue&) = delete;
    OpenClQueue& operator=(const OpenClQueue&) = delete;

    const OpenClDevice& device() const { return device_; }
    opencl::cl_command_queue handle() const { return queue_; }
    // Waits for everything enqueued; throws std::runtime_error when the queue reports a failure.
    void finish() const;

private:
    const OpenClDevice& device_;
    opencl::cl_command_queue queue_;
};

// An image's copy in a device buffer, made and filled from the image on the queue. Throws
// std::runtime_error when the device cannot hold it. The image must outlive it.
class DeviceImage {
public:
    DeviceImage(const OpenClQueue& queue, const HostImage& image);
    ~DeviceImage();
    DeviceImage(const DeviceImage&) = delete;
    DeviceImage& operator=(const DeviceImage&) = delete;

    // What the image's properties carry: the buffer, and the bytes from a row to the one above.
    void* buffer() const { return buffer_; }
    int rowBytes() const { return rowBytes_; }
    // The window's pixels (clipped to the image) copied back into `image`, once `queue` has
    // run all that it holds.
    void readWindow(const OpenClQueue& queue, HostImage& image, const OfxRectI& window) const;

private:
    const opencl::Library& library_;
    opencl::cl_mem buffer_ = nullptr;
    OfxRectI bounds_;
    std::size_t pixelBytes_;
    int rowBytes_;
};

// What a render on OpenCL hands the host: the queue, and the device copies of the source and
// of the output, whose window the host reads back once the render is done.
struct OpenClRender {
    const OpenClQueue* queue;
    DeviceImage* source;
    DeviceImage* output;
};

}  // namespace pqofx
