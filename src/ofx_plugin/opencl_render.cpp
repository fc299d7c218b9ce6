/*
 * Turns a render plan into one two-dimensional kernel run on the host's queue. renderOnDevice
 * checks the queue, the buffers and the tile sizes before it asks renderKernel for a kernel, so
 * input that does not hold together never costs a build. The images hold their bottom row first
 * while the plan counts rows from the top; rowsOf bridges the two with a start offset and a
 * reversed stride. The arguments are gathered in the kernel's order, set, and the kernel is
 * enqueued with one work item for each pixel of the window.
 */
#include "opencl_render.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "ofx_gpu_render.h"
#include "opencl_programs.h"
#include "tiling_mode_table.h"

namespace {

using namespace opencl;

DeviceRenderOutcome failed(OfxStatus status, std::string message) {
    return {status, std::move(message)};
}

std::string errorText(cl_int error) { return "error " + std::to_string(error); }

cl_mem bufferOf(const ImagePixels& image) { return reinterpret_cast<cl_mem>(image.data); }

// The bytes from the buffer's start to the end of the image's last pixel.
std::uint64_t bytesNeeded(const ImagePixels& image) {
    // Widened before subtracting, so bounds far apart cannot overflow 32 bits.
    const std::int64_t width = std::int64_t{image.bounds.x2} - image.bounds.x1;
    const std::int64_t height = std::int64_t{image.bounds.y2} - image.bounds.y1;
    if (width <= 0 || height <= 0) return 0;
    // The last row counts its pixels only, not its padding: 10 rows of 100 pixels at 16 bytes,
    // 2048 bytes apart, need 9 * 2048 + 1600 = 20032 bytes, not 20480.
    return static_cast<std::uint64_t>((height - 1) * image.rowBytes +
                                      width * static_cast<std::int64_t>(pixelBytes(image.depth)));
}

// A buffer of the queue's context that holds its image.
bool bufferHolds(const Library& library, const ImagePixels& image, cl_context context) {
    // An empty image passes without its handle being looked at, so it may have no buffer.
    if (bytesNeeded(image) == 0) return true;
    std::size_t size = 0;
    cl_context owner = nullptr;
    // Both queries must succeed before their answers count. The context is compared because a
    // kernel can only use memory objects of its own context.
    return library.clGetMemObjectInfo(bufferOf(image), CL_MEM_SIZE, sizeof size, &size, nullptr) ==
               CL_SUCCESS &&
           library.clGetMemObjectInfo(bufferOf(image), CL_MEM_CONTEXT, sizeof owner, &owner,
                                      nullptr) == CL_SUCCESS &&
           owner == context && size >= bytesNeeded(image);
}

// The image seen from its top row, as the engine works: where that row starts in the buffer,
// and the stride down.
struct Rows {
    std::int64_t top;
    std::int64_t down;
};

// Both numbers are in bytes. Three rows 256 bytes apart give top 512 and down -256, so the third
// row down starts at 0. An image without rows starts at 0.
Rows rowsOf(const ImagePixels& image) {
    const std::int64_t height = std::int64_t{image.bounds.y2} - image.bounds.y1;
    return {height > 0 ? (height - 1) * image.rowBytes : 0, -image.rowBytes};
}

// The bit pattern rather than the number: as an integer it can be passed to a kernel on a device
// without double precision. 1.0 becomes 0x3FF0000000000000.
cl_ulong bitsOf(double value) {
    cl_ulong bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The kernel's arguments in its order, each a value of the type the kernel declares.
class Arguments {
public:
    // The order of the calls is the argument index. Values are copied byte for byte, so T must be
    // trivially copyable.
    template <typename T>
    Arguments& add(T value) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + sizeof value);
        std::memcpy(bytes_.data() + at, &value, sizeof value);
        // An offset, not a pointer, because bytes_ may move when it grows. After three values of 8
        // bytes, a cl_int gets offset 24 and size 4.
        slots_.push_back({at, sizeof value});
        return *this;
    }

    // Stops at the first argument refused, leaving the kernel partly set and not fit to be
    // enqueued. clSetKernelArg copies each value, so this object may go away right after.
    cl_int set(const Library& library, cl_kernel kernel) const {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            const cl_int error = library.clSetKernelArg(
                kernel, static_cast<cl_uint>(i), slots_[i].size, bytes_.data() + slots_[i].offset);
            if (error != CL_SUCCESS) return error;
        }
        return CL_SUCCESS;
    }

private:
    struct Slot {
        std::size_t offset;
        std::size_t size;
    };
    std::vector<unsigned char> bytes_;
    std::vector<Slot> slots_;
};

Arguments kernelArguments(const RenderPlan& plan, const ImagePixels& source,
                          const ImagePixels& output) {
    // The band limits as the CPU renderer derives them from the settings.
    TileRenderInfo info = plan.settings;
    // Works on a copy, as the plan is const, and has to run before the bands and inverse widths
    // are read below.
    deriveKernelConstants(info);
    const Rows sourceRows = rowsOf(source);
    const Rows outputRows = rowsOf(output);
    // Numbers spelled out for the kernel, so that reordering the enum does not change what it
    // receives.
    const cl_int kind = plan.kind == RenderKind::Tiled     ? 0
                        : plan.kind == RenderKind::Untiled ? 1
                                                           : 2;
    // Order and width must both match the kernel's parameters: a wrong size is refused by
    // clSetKernelArg, but two swapped arguments of one type are not noticed. The braces make the
    // compiler reject a narrowing conversion.
    Arguments arguments;
    arguments.add(bufferOf(source))
        .add(sourceRows.top)
        .add(sourceRows.down)
        .add(cl_int{source.bounds.x2 - source.bounds.x1})
        .add(cl_int{source.bounds.y2 - source.bounds.y1})
        .add(bufferOf(output))
        .add(outputRows.top)
        .add(outputRows.down)
        .add(cl_int{plan.window.left})
        .add(cl_int{plan.window.top})
        .add(kind)
        .add(std::int64_t{plan.sourceLeft})
        .add(std::int64_t{plan.sourceTop})
        .add(cl_int{info.mode})
        .add(cl_int{info.tileWidth})
        .add(cl_int{info.tileHeight})
        .add(cl_int{info.blendEnabled})
        .add(cl_int{info.columnBands.nearEnd})
        .add(cl_int{info.columnBands.farStart})
        .add(cl_int{info.rowBands.nearEnd})
        .add(cl_int{info.rowBands.farStart})
        .add(cl_int{info.offsetX})
        .add(cl_int{info.offsetY})
        .add(bitsOf(info.invBlendWidthX))
        .add(bitsOf(info.invBlendWidthY));
    return arguments;
}

// The same three errors as at the build, so that running out of memory gives one status at either
// stage.
bool outOfMemory(cl_int error) {
    return error == CL_OUT_OF_RESOURCES || error == CL_OUT_OF_HOST_MEMORY ||
           error == CL_MEM_OBJECT_ALLOCATION_FAILURE;
}

// The tiles fit the source, as the engine requires of its settings.
bool tilesFit(const RenderPlan& plan, const ImagePixels& source) {
    // planRender leaves the tile sizes at zero for the other kinds, and the test below would
    // refuse them.
    if (plan.kind != RenderKind::Tiled) return true;
    const TileRenderInfo& info = plan.settings;
    // For a source of 100 by 80, tiles of 100 by 80 fit and 120 by 80 do not; 64 by 32 fit only in
    // a mode that does not need square tiles.
    return info.tileWidth >= 1 && info.tileHeight >= 1 &&
           info.tileWidth <= source.bounds.x2 - source.bounds.x1 &&
           info.tileHeight <= source.bounds.y2 - source.bounds.y1 &&
           (!needsSquareTiles(info.mode) || info.tileWidth == info.tileHeight);
}

}  // namespace

DeviceRenderOutcome renderOnDevice(const Library* library, cl_command_queue queue,
                                   const RenderPlan& plan, const ImagePixels& source,
                                   const ImagePixels& output) {
    if (library == nullptr) {
        return failed(kOfxStatGPURenderFailed,
                      "The OpenCL library could not be loaded; the render needs it.");
    }
    cl_context context = nullptr;
    cl_device_id device = nullptr;
    // A null queue never reaches the library. A failed context query is reported as an invalid
    // queue whatever its own code, while a failed device query keeps its code.
    const cl_int queueError =
        queue == nullptr ? CL_INVALID_COMMAND_QUEUE
        : library->clGetCommandQueueInfo(queue, CL_QUEUE_CONTEXT, sizeof context, &context,
                                         nullptr) != CL_SUCCESS
            ? CL_INVALID_COMMAND_QUEUE
            : library->clGetCommandQueueInfo(queue, CL_QUEUE_DEVICE, sizeof device, &device,
                                             nullptr);
    if (queueError != CL_SUCCESS || context == nullptr || device == nullptr) {
        return failed(kOfxStatGPURenderFailed, "The host's OpenCL command queue is not valid (" +
                                                   errorText(queueError) + ").");
    }
    // Work items run in no set order, so in one shared buffer some would read pixels that others
    // had already overwritten. An empty output is exempt, as nothing is written.
    if (bufferOf(source) == bufferOf(output) && bytesNeeded(output) != 0) {
        return failed(kOfxStatFailed, "The source and the output are one OpenCL buffer.");
    }
    if (!bufferHolds(*library, source, context) || !bufferHolds(*library, output, context)) {
        return failed(kOfxStatFailed,
                      "An image's OpenCL buffer is smaller than the image or belongs to another "
                      "context than the command queue's.");
    }
    if (!tilesFit(plan, source)) return failed(kOfxStatFailed, "The tiles do not fit the source.");
    const RenderWindow& window = plan.window;
    // Has to come before the casts to size_t below, where a width of -1 would become a huge count.
    // No program is built for an empty window.
    if (window.right <= window.left || window.bottom <= window.top) return {kOfxStatOK, {}};

    // Only a tiled plan blends, so the other kinds can run on a device without double precision.
    const bool blends = plan.kind == RenderKind::Tiled && plan.settings.blendEnabled != 0;
    KernelOrFailure kernel = renderKernel(*library, context, device, output.depth, blends);
    if (kernel.kernel == nullptr) return failed(kernel.status, std::move(kernel.message));

    // An error here skips the enqueue but still passes through the kernel's release below.
    cl_int error = kernelArguments(plan, source, output).set(*library, kernel.kernel);
    if (error == CL_SUCCESS) {
        // A window from column 10 to 110 and row 5 to 55 gives 100 by 50 work items. They count
        // from 0, as no global offset is given; the window's left and top reach the kernel as
        // arguments.
        const std::size_t size[2] = {static_cast<std::size_t>(window.right - window.left),
                                     static_cast<std::size_t>(window.bottom - window.top)};
        error = library->clEnqueueNDRangeKernel(queue, kernel.kernel, 2, nullptr, size, nullptr, 0,
                                                nullptr, nullptr);
    }
    // The queue holds the kernel until it has run.
    library->clReleaseKernel(kernel.kernel);
    if (error == CL_SUCCESS) return {kOfxStatOK, {}};
    if (outOfMemory(error)) {
        return failed(
            kOfxStatGPUOutOfMemory,
            "The OpenCL device is out of memory for the render (" + errorText(error) + ").");
    }
    // The queue answered the queries above, yet the enqueue can still refuse it.
    if (error == CL_INVALID_COMMAND_QUEUE) {
        return failed(
            kOfxStatGPURenderFailed,
            "The host's OpenCL command queue is no longer valid (" + errorText(error) + ").");
    }
    return failed(kOfxStatGPURenderFailed,
                  "The OpenCL render could not be enqueued (" + errorText(error) + ").");
}
