/*
 * Times the plug-in's OpenCL render of the main frame for a handful of modes at each depth.
 * Registration only stores closures; the device is looked up when the first case runs and is then
 * shared by the later ones. A case uploads its source and output, renders once untimed, and then
 * times renders that each wait for the queue. releaseOpenClCases must come after the last case,
 * since it drops the device they share.
 */
#include "opencl_cases.h"

#include <memory>
#include <string>

#include "case_registry.h"
#include "effect_module.h"
#include "frame_geometry.h"
#include "opencl_programs.h"
#include "opencl_render.h"
#include "pqofx/opencl_device.h"
#include "render_action.h"
#include "test_images.h"

namespace pqbench {
namespace {

using namespace opencl;

// The modes of the row renderer's table that show each kind of layout: plain copies, mirrored,
// turned tiles, random orientations and shifted rows.
constexpr TilingMode kModes[] = {TILING_REPEAT, TILING_UNFOLD, TILING_TURN_CW, TILING_RANDOM,
                                 TILING_BRICK};

// `looked` is separate from `device` because a failed search also leaves the pointer null. With
// it, later cases report the stored reason instead of searching again.
struct BenchDevice {
    bool looked = false;
    std::string why;
    std::unique_ptr<pqofx::OpenClDevice> device;
};

BenchDevice& benchDeviceState() {
    static BenchDevice state;
    return state;
}

// Found at the first case that needs it; the cases run one at a time.
const pqofx::OpenClDevice* benchDevice(std::string& why) {
    BenchDevice& state = benchDeviceState();
    if (!state.looked) {
        state.device = pqofx::OpenClDevice::find(state.why);
        state.looked = true;
    }
    why = state.why;
    // The pointer is borrowed: it holds until releaseOpenClCases resets the owner.
    return state.device.get();
}

SampleDepth sampleDepthOf(Depth depth) {
    switch (depth) {
        case Depth::k8: return SampleDepth::Byte;
        case Depth::k16: return SampleDepth::Short;
        case Depth::kFloat: return SampleDepth::Float;
    }
    return SampleDepth::Byte;
}

// A buffer of the device holding `bytes`, or nothing.
cl_mem deviceBuffer(const pqofx::OpenClQueue& queue, const PixelBuffer& image) {
    const Library& library = queue.device().library();
    cl_int error = CL_SUCCESS;
    cl_mem buffer = library.clCreateBuffer(queue.device().context(), CL_MEM_READ_WRITE,
                                           image.bytes.size(), nullptr, &error);
    if (buffer == nullptr || error != CL_SUCCESS) return nullptr;
    // The blocking write (CL_TRUE) returns only once the bytes have been read, so no upload is
    // left to run into the timed loop.
    if (library.clEnqueueWriteBuffer(queue.handle(), buffer, CL_TRUE, 0, image.bytes.size(),
                                     image.bytes.data(), 0, nullptr, nullptr) != CL_SUCCESS) {
        library.clReleaseMemObject(buffer);
        return nullptr;
    }
    return buffer;
}

void renderOnDeviceCase(benchmark::State& state, Depth depth, TilingMode mode, double blend) {
    std::string why;
    const pqofx::OpenClDevice* device = benchDevice(why);
    if (device == nullptr) {
        state.SkipWithError(("no OpenCL device: " + why).c_str());
        return;
    }
    const pqofx::OpenClQueue queue(*device);
    const Library& library = device->library();
    const PixelBuffer& input = sharedInput(depth);
    const PixelBuffer& output = sharedOutput(depth);
    cl_mem source = deviceBuffer(queue, input);
    cl_mem target = deviceBuffer(queue, output);
    // One buffer may exist while the other does not, so this branch does not return: the releases
    // at the end check each handle separately.
    if (source == nullptr || target == nullptr) {
        state.SkipWithError("the device has no room for the frame");
    } else {
        // The plug-in's images, pixels of the render with y up: the source in the middle.
        const OfxRectI sourceBounds{0, 0, kInputWidth, kInputHeight};
        // With the expansion of 960 and 540 this runs from (-960, -540) to (2880, 1620), which is
        // 3840 x 2160, the size of the shared output.
        const OfxRectI outputBounds{-kExpandX, -kExpandY, kInputWidth + kExpandX,
                                    kInputHeight + kExpandY};
        const EffectSettings settings{mode, {}, blend / 100.0};
        const RenderPlan plan = planRender(settings, sourceBounds, outputBounds, outputBounds);
        const SampleDepth samples = sampleDepthOf(depth);
        // The cl_mem handle travels in the field for a pixel address. It is not a host address, so
        // host code must not read through it.
        const ImagePixels sourcePixels{reinterpret_cast<unsigned char*>(source), sourceBounds,
                                       static_cast<std::ptrdiff_t>(input.rowBytes), samples};
        const ImagePixels outputPixels{reinterpret_cast<unsigned char*>(target), outputBounds,
                                       static_cast<std::ptrdiff_t>(output.rowBytes), samples};
        // Enqueuing can return before the kernel has run; without the wait, the loop would time
        // only the submission.
        const auto render = [&] {
            const DeviceRenderOutcome outcome =
                renderOnDevice(&library, queue.handle(), plan, sourcePixels, outputPixels);
            queue.finish();
            return outcome;
        };
        // The first render builds the program for the depth.
        const DeviceRenderOutcome first = render();
        if (first.status != kOfxStatOK) {
            state.SkipWithError(first.message.c_str());
        } else {
            for (auto _ : state) render();
        }
    }
    if (source != nullptr) library.clReleaseMemObject(source);
    if (target != nullptr) library.clReleaseMemObject(target);
}

}  // namespace

// The programs go first, while their device still exists. `looked` stays true, so a case run after
// this would find no device and be skipped.
void releaseOpenClCases() {
    releaseRenderPrograms();
    benchDeviceState().device.reset();
}

void registerOpenClCases() {
    for (Depth depth : kAllDepths) {
        for (TilingMode mode : kModes) {
            for (double blend : {0.0, 100.0}) {
                if (blend > 0 && !modeBlends(mode)) continue;
                // The thread count is not passed to the render. It names the case and selects the
                // memset time that its table row is compared with.
                CaseInfo info = makeCase(CaseKind::kOpenCl, depth, allThreads(), kOutputPixels);
                info.mode = mode;
                info.blendPercent = blend;
                // The captures are copies, because the body runs long after these loop variables
                // are gone.
                registerCase(
                    info, [=](benchmark::State& s) { renderOnDeviceCase(s, depth, mode, blend); });
            }
        }
    }
}

}  // namespace pqbench
