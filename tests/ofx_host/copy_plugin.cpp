// A small image effect for the host's own tests: a filter that copies the source into the
// render window, row by row on the multithread suite's threads, reading both images only
// through their bounds and row strides. Its load fails without any suite it uses.
#include <cstring>
#include <initializer_list>

#include "ofx_core.h"
#include "ofx_image_effect.h"
#include "ofx_memory.h"
#include "ofx_multithread.h"
#include "ofx_property.h"

namespace {

// Stored by setHost, which has to run before the load action, because mainEntry reads it there.
OfxHost* host = nullptr;
// The three suites are filled in by the load action. The other functions use them without a check,
// relying on the host to go no further when load fails.
const OfxPropertySuiteV1* props = nullptr;
const OfxImageEffectSuiteV1* effects = nullptr;
const OfxMultiThreadSuiteV1* threads = nullptr;

// What pixelAt needs to address a pixel. The handle starts null so that render can tell whether
// there is an image to release.
struct Image {
    OfxPropertySetHandle handle = nullptr;
    char* data = nullptr;
    int bounds[4] = {};
    int rowBytes = 0;
    int pixelBytes = 0;
};

// Fills the image from the named clip at the given time. The handle is written into the caller's
// image before the data pointer is checked, so a failure on missing data still leaves the handle
// for render to release.
OfxStatus fetch(OfxImageEffectHandle effect, const char* clipName, OfxTime time, Image& image) {
    OfxImageClipHandle clip = nullptr;
    if (effects->clipGetHandle(effect, clipName, &clip, nullptr) != kOfxStatOK) {
        return kOfxStatFailed;
    }
    if (effects->clipGetImage(clip, time, nullptr, &image.handle) != kOfxStatOK) {
        return kOfxStatFailed;
    }
    void* data = nullptr;
    char* depth = nullptr;
    props->propGetPointer(image.handle, kOfxImagePropData, 0, &data);
    props->propGetIntN(image.handle, kOfxImagePropBounds, 4, image.bounds);
    props->propGetInt(image.handle, kOfxImagePropRowBytes, 0, &image.rowBytes);
    props->propGetString(image.handle, kOfxImageEffectPropPixelDepth, 0, &depth);
    image.data = static_cast<char*>(data);
    const int channelBytes = std::strcmp(depth, kOfxBitDepthByte) == 0    ? 1
                             : std::strcmp(depth, kOfxBitDepthShort) == 0 ? 2
                                                                          : 4;
    // Four channels, as both clips are declared RGBA: a pixel takes 4 bytes at byte depth, 8 at
    // short and 16 at float.
    image.pixelBytes = 4 * channelBytes;
    return image.data != nullptr ? kOfxStatOK : kOfxStatFailed;
}

// The data pointer belongs to the pixel at (bounds[0], bounds[1]), which need not be (0, 0). With
// bounds starting at (-2, 3), 64 bytes a row and 4 a pixel, pixel (0, 5) lies 2 * 64 + 2 * 4 = 136
// bytes in. The stride is signed, so rows may also run downwards in memory. Coordinates are not
// clipped.
char* pixelAt(const Image& image, int x, int y) {
    return image.data + static_cast<long>(y - image.bounds[1]) * image.rowBytes +
           static_cast<long>(x - image.bounds[0]) * image.pixelBytes;
}

// One job is shared by all the threads, which only read it. It lives on render's stack, which
// suffices because multiThread returns after every thread has finished.
struct CopyJob {
    Image source;
    Image output;
    int window[4];
};

// Each thread takes every count-th row, starting at its own index. With 7 rows and 3 threads,
// thread 0 copies rows 0, 3 and 6, thread 1 rows 1 and 4, thread 2 rows 2 and 5. No row is written
// twice, so no lock is needed, and a thread whose index is past the last row does nothing.
void copyRows(unsigned index, unsigned count, void* arg) {
    const auto& job = *static_cast<const CopyJob*>(arg);
    const int rows = job.window[3] - job.window[1];
    for (int row = static_cast<int>(index); row < rows; row += static_cast<int>(count)) {
        const int y = job.window[1] + row;
        std::memcpy(pixelAt(job.output, job.window[0], y), pixelAt(job.source, job.window[0], y),
                    static_cast<std::size_t>(job.window[2] - job.window[0]) *
                        static_cast<std::size_t>(job.output.pixelBytes));
    }
}

OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs) {
    CopyJob job;
    OfxTime time = 0;
    props->propGetDouble(inArgs, kOfxPropTime, 0, &time);
    props->propGetIntN(inArgs, kOfxImageEffectPropRenderWindow, 4, job.window);
    OfxStatus status = fetch(effect, kOfxImageEffectSimpleSourceClipName, time, job.source);
    // The output is fetched only once the source is there, and the copy runs only with both, so
    // the first failure is the status returned.
    if (status == kOfxStatOK) {
        status = fetch(effect, kOfxImageEffectOutputClipName, time, job.output);
    }
    if (status == kOfxStatOK) {
        unsigned cpus = 1;
        threads->multiThreadNumCPUs(&cpus);
        status = threads->multiThread(copyRows, cpus, &job);
    }
    // Decided by the handles, not by the status: when the output cannot be fetched, the source
    // already held is still given back.
    if (job.source.handle != nullptr) effects->clipReleaseImage(job.source.handle);
    if (job.output.handle != nullptr) effects->clipReleaseImage(job.output.handle);
    return status;
}

// Allows RGBA alone on both clips, which is what lets fetch count four channels without asking for
// the components.
OfxStatus describeInContext(OfxImageEffectHandle effect) {
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        OfxPropertySetHandle clip = nullptr;
        if (effects->clipDefine(effect, name, &clip) != kOfxStatOK) return kOfxStatFailed;
        props->propSetString(clip, kOfxImageEffectPropSupportedComponents, 0,
                             kOfxImageComponentRGBA);
    }
    return kOfxStatOK;
}

OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle) {
    auto* effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
    if (std::strcmp(action, kOfxActionLoad) == 0) {
        props = static_cast<const OfxPropertySuiteV1*>(
            host->fetchSuite(host->host, kOfxPropertySuite, 1));
        effects = static_cast<const OfxImageEffectSuiteV1*>(
            host->fetchSuite(host->host, kOfxImageEffectSuite, 1));
        threads = static_cast<const OfxMultiThreadSuiteV1*>(
            host->fetchSuite(host->host, kOfxMultiThreadSuite, 1));
        // All three are required, so a host that lacks any one of them gets the status for a
        // missing feature at load instead of a failure in render.
        const bool complete = props != nullptr && effects != nullptr && threads != nullptr;
        return complete ? kOfxStatOK : kOfxStatErrMissingHostFeature;
    }
    if (std::strcmp(action, kOfxActionDescribe) == 0) return kOfxStatOK;
    if (std::strcmp(action, kOfxImageEffectActionDescribeInContext) == 0) {
        return describeInContext(effect);
    }
    if (std::strcmp(action, kOfxImageEffectActionRender) == 0) return render(effect, inArgs);
    // Tells the host that the action was not handled and that its default behaviour applies,
    // unload and instance creation included.
    return kOfxStatReplyDefault;
}

void setHost(OfxHost* given) { host = given; }

OfxPlugin plugin{kOfxImageEffectPluginApi, 1, "net.parquell.test.Copy", 1, 0, setHost, mainEntry};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) int OfxGetNumberOfPlugins() { return 1; }
// Index 0 is the one valid index, in step with the count of 1 above; any other gets null.
__attribute__((visibility("default"))) OfxPlugin* OfxGetPlugin(int index) {
    return index == 0 ? &plugin : nullptr;
}
}
