// The image effect suite: effects, clips and their images. Images are handed out whole,
// whatever region is asked for, as property sets that the host keeps until they are released.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "pqofx/effect.h"
#include "pqofx/host.h"
#include "suites.h"

namespace pqofx::detail {

namespace {

// Like the other lookups in this table, this tests the handle before the output pointer, so a call
// with both wrong is answered with kOfxStatErrBadHandle. The output is written only on success and
// refers to the effect's own set: nothing is created that the caller would have to release.
OfxStatus getPropertySet(OfxImageEffectHandle handle, OfxPropertySetHandle* props) {
    Effect* effect = Effect::fromHandle(handle);
    if (effect == nullptr) return kOfxStatErrBadHandle;
    if (props == nullptr) return kOfxStatErrValue;
    *props = effect->properties().handle();
    return kOfxStatOK;
}

OfxStatus getParamSet(OfxImageEffectHandle handle, OfxParamSetHandle* params) {
    Effect* effect = Effect::fromHandle(handle);
    if (effect == nullptr) return kOfxStatErrBadHandle;
    if (params == nullptr) return kOfxStatErrValue;
    *params = effect->params().handle();
    return kOfxStatOK;
}

OfxStatus clipDefine(OfxImageEffectHandle handle, const char* name, OfxPropertySetHandle* props) {
    Effect* effect = Effect::fromHandle(handle);
    // Clips can be added to a descriptor only; the handle of any other kind of effect is refused
    // like an unknown one.
    if (effect == nullptr || effect->kind() != Effect::Kind::kDescriptor) {
        return kOfxStatErrBadHandle;
    }
    if (name == nullptr) return kOfxStatErrValue;
    Clip* clip = effect->defineClip(name);
    // A null result is reported as a name that is taken, so one effect cannot define the same clip
    // twice.
    if (clip == nullptr) return kOfxStatErrExists;
    if (props != nullptr) *props = clip->properties().handle();
    return kOfxStatOK;
}

// Takes any kind of effect, unlike clipDefine. The clip pointer is required while props may be
// null, for callers that want the handle alone.
OfxStatus clipGetHandle(OfxImageEffectHandle handle, const char* name, OfxImageClipHandle* clip,
                        OfxPropertySetHandle* props) {
    Effect* effect = Effect::fromHandle(handle);
    if (effect == nullptr) return kOfxStatErrBadHandle;
    if (name == nullptr || clip == nullptr) return kOfxStatErrValue;
    Clip* found = effect->findClip(name);
    if (found == nullptr) return kOfxStatErrUnknown;
    *clip = found->handle();
    if (props != nullptr) *props = found->properties().handle();
    return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle handle, OfxPropertySetHandle* props) {
    Clip* clip = Clip::fromHandle(handle);
    if (clip == nullptr) return kOfxStatErrBadHandle;
    if (props == nullptr) return kOfxStatErrValue;
    *props = clip->properties().handle();
    return kOfxStatOK;
}

// Builds a new set for each image handed out. The binding's image is dereferenced unchecked, so
// the caller must have ruled out null, as clipGetImage does. The pixels are not copied: the set
// holds their address, so the memory must stay in place while the set is in use.
std::unique_ptr<PropertySet> imageProperties(const Clip::Binding& binding, bool nullData) {
    const HostImage& image = *binding.image;
    auto props = std::make_unique<PropertySet>(PropertySet::Additions::kClosed);
    const OfxRectI& b = image.bounds();
    const std::vector<int> bounds{b.x1, b.y1, b.x2, b.y2};
    props->define(kOfxPropType, std::vector<std::string>{kOfxTypeImage});
    props->define(kOfxImageEffectPropPixelDepth,
                  std::vector<std::string>{depthProperty(image.depth())});
    props->define(kOfxImageEffectPropComponents,
                  std::vector<std::string>{componentsProperty(image.components())});
    props->define(kOfxImageEffectPropPreMultiplication,
                  std::vector<std::string>{kOfxImageUnPreMultiplied});
    props->define(kOfxImageEffectPropRenderScale,
                  std::vector<double>{binding.renderScale.x, binding.renderScale.y});
    props->define(kOfxImagePropPixelAspectRatio, std::vector<double>{binding.pixelAspect});
    // A device buffer takes the place of the host pixels. The row bytes below switch on the same
    // condition and must keep doing so, since the two layouts can differ: a host image may have
    // negative row bytes, while its device copy has positive ones.
    void* data = binding.deviceBuffer != nullptr ? binding.deviceBuffer : image.data();
    props->define(kOfxImagePropData, std::vector<void*>{nullData ? nullptr : data});
    props->define(kOfxImagePropBounds, bounds);
    // In whole pixels and equal to the bounds; clipGetRegionOfDefinition answers with the
    // binding's rectangle of doubles instead.
    props->define(kOfxImagePropRegionOfDefinition, bounds);
    props->define(kOfxImagePropRowBytes,
                  std::vector<int>{binding.deviceBuffer != nullptr ? binding.deviceRowBytes
                                                                   : image.rowBytes()});
    props->define(kOfxImagePropField, std::vector<std::string>{kOfxImageFieldNone});
    // Made from the image's address: fetching the same HostImage again gives the same identifier,
    // and two images alive together differ.
    props->define(
        kOfxImagePropUniqueIdentifier,
        std::vector<std::string>{std::to_string(reinterpret_cast<std::uintptr_t>(&image))});
    return props;
}

// The time and the region are ignored. The output is set to null before the binding is examined,
// so a failed fetch leaves no stale handle behind.
OfxStatus clipGetImage(OfxImageClipHandle handle, OfxTime, const OfxRectD*,
                       OfxPropertySetHandle* image) {
    Clip* clip = Clip::fromHandle(handle);
    if (clip == nullptr) return kOfxStatErrBadHandle;
    if (image == nullptr) return kOfxStatErrValue;
    *image = nullptr;
    const Clip::Binding binding = clip->binding();
    // The two faults act differently: kNoImage fails the call, while kNullData succeeds with a
    // full property set whose data pointer is null.
    if (binding.image == nullptr || binding.fault == ImageFault::kNoImage) return kOfxStatFailed;
    *image = clip->owner().host().handOutImage(
        imageProperties(binding, binding.fault == ImageFault::kNullData));
    return kOfxStatOK;
}

// The call brings only the image handle, so the host that keeps the image has to be looked up from
// it.
OfxStatus clipReleaseImage(OfxPropertySetHandle image) {
    Host* host = Host::ownerOfImage(image);
    return host == nullptr ? kOfxStatErrBadHandle : host->releaseImage(image);
}

// Answers from the binding without looking at its image, so it succeeds also when clipGetImage
// would fail.
OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle handle, OfxTime, OfxRectD* bounds) {
    Clip* clip = Clip::fromHandle(handle);
    if (clip == nullptr) return kOfxStatErrBadHandle;
    if (bounds == nullptr) return kOfxStatErrValue;
    *bounds = clip->binding().regionOfDefinition;
    return kOfxStatOK;
}

// Zero means carry on: a render is never asked to stop.
int abortRender(OfxImageEffectHandle) { return 0; }

// Image memory: a block of bytes; locking it only hands out its address, as it never moves.
struct ImageMemory {
    // The vector zeroes its bytes, so a new block reads as zeros.
    explicit ImageMemory(std::size_t size) : bytes(size) {}
    std::vector<std::byte> bytes;
    // Given the block's own address, which is also the value of the handle, so a block must not be
    // copied or moved.
    detail::LiveHandle<ImageMemory> live{this};
};

// Looks the handle up rather than casting it; the callers turn a null result into
// kOfxStatErrBadHandle.
ImageMemory* findMemory(OfxImageMemoryHandle handle) {
    return detail::LiveHandle<ImageMemory>::find(handle);
}

OfxStatus imageMemoryAlloc(OfxImageEffectHandle handle, std::size_t bytes,
                           OfxImageMemoryHandle* memory) {
    // A null effect is accepted, but any other handle must be known. The block is not recorded
    // with the effect, so it lasts until imageMemoryFree.
    if (handle != nullptr && Effect::fromHandle(handle) == nullptr) return kOfxStatErrBadHandle;
    if (memory == nullptr) return kOfxStatErrValue;
    // Running out of memory has to become a status here, as an exception must not travel through a
    // table of C functions.
    try {
        *memory = reinterpret_cast<OfxImageMemoryHandle>(new ImageMemory(bytes));
    } catch (const std::bad_alloc&) {
        *memory = nullptr;
        return kOfxStatErrMemory;
    }
    return kOfxStatOK;
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle handle) {
    ImageMemory* memory = findMemory(handle);
    if (memory == nullptr) return kOfxStatErrBadHandle;
    // Addresses that imageMemoryLock gave out for this block are invalid from here on.
    delete memory;
    return kOfxStatOK;
}

// Keeps no count of locks. For a block of 0 bytes the address may be null although the status is
// kOfxStatOK.
OfxStatus imageMemoryLock(OfxImageMemoryHandle handle, void** data) {
    ImageMemory* memory = findMemory(handle);
    if (memory == nullptr) return kOfxStatErrBadHandle;
    if (data == nullptr) return kOfxStatErrValue;
    *data = memory->bytes.data();
    return kOfxStatOK;
}

// Only checks the handle, so an unlock without a lock before it succeeds too.
OfxStatus imageMemoryUnlock(OfxImageMemoryHandle handle) {
    return findMemory(handle) == nullptr ? kOfxStatErrBadHandle : kOfxStatOK;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so its address can be
// kept. The designated initialisers must stay in the order in which the struct declares its
// members.
const OfxImageEffectSuiteV1& imageEffectSuite() {
    static const OfxImageEffectSuiteV1 suite{
        .getPropertySet = getPropertySet,
        .getParamSet = getParamSet,
        .clipDefine = clipDefine,
        .clipGetHandle = clipGetHandle,
        .clipGetPropertySet = clipGetPropertySet,
        .clipGetImage = clipGetImage,
        .clipReleaseImage = clipReleaseImage,
        .clipGetRegionOfDefinition = clipGetRegionOfDefinition,
        .abort = abortRender,
        .imageMemoryAlloc = imageMemoryAlloc,
        .imageMemoryFree = imageMemoryFree,
        .imageMemoryLock = imageMemoryLock,
        .imageMemoryUnlock = imageMemoryUnlock,
    };
    return suite;
}

}  // namespace pqofx::detail
