/*
 * Answers a plug-in's requests for suites and keeps the images that are out with it. The plug-in
 * calls back through plain functions that carry only a handle, so two process-wide maps, each
 * behind its own mutex, lead from a property set's address back to its Host. A Host enters the
 * first map when constructed and leaves it when destroyed; an image is in the second from
 * handOutImage until releaseImage or the end of its host. No two of the mutexes here are held at
 * once, which rules out a deadlock between them.
 */
#include "pqofx/host.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "ofx_gpu_render.h"
#include "ofx_image_effect.h"
#include "suites.h"

namespace pqofx {

namespace {

// fetchSuite receives the host's property set: the host is found from it.
std::mutex& hostsMutex() {
    static std::mutex instance;
    return instance;
}
std::unordered_map<const void*, const Host*>& hostsByProperties() {
    static std::unordered_map<const void*, const Host*> instance;
    return instance;
}

// clipReleaseImage receives the image alone: its host is found from it.
std::mutex& imageOwnersMutex() {
    static std::mutex instance;
    return instance;
}
std::unordered_map<const void*, Host*>& imageOwners() {
    static std::unordered_map<const void*, Host*> instance;
    return instance;
}

// The lock covers the lookup alone, so the host must outlive the call. An unregistered handle or a
// null name gives null, which is why Host::fetchSuite can take its name as non-null.
const void* fetchSuiteOfHost(OfxPropertySetHandle hostProperties, const char* name, int version) {
    const Host* host = nullptr;
    {
        const std::lock_guard lock(hostsMutex());
        const auto found = hostsByProperties().find(hostProperties);
        if (found != hostsByProperties().end()) host = found->second;
    }
    return host != nullptr && name != nullptr ? host->fetchSuite(name, version) : nullptr;
}

void defineHostProperties(PropertySet& props, const HostOptions& options) {
    props.define(kOfxPropType, std::vector<std::string>{kOfxTypeImageEffectHost});
    props.define(kOfxPropName, std::vector<std::string>{"net.parquell.OfxTestHost"});
    props.define(kOfxPropLabel, std::vector<std::string>{"Parquell test host"});
    props.define(kOfxPropAPIVersion, std::vector<int>{1, 4});
    props.define(kOfxPropVersion, std::vector<int>{1, 0, 0});
    props.define(kOfxPropVersionLabel, std::vector<std::string>{"1.0.0"});
    props.define(kOfxImageEffectHostPropIsBackground, std::vector<int>{1});
    props.define(kOfxImageEffectPropSupportsMultiResolution, std::vector<int>{1});
    props.define(kOfxImageEffectPropSupportsTiles, std::vector<int>{1});
    props.define(kOfxImageEffectPropTemporalClipAccess, std::vector<int>{0});
    props.define(kOfxImageEffectPropSupportsMultipleClipDepths, std::vector<int>{0});
    props.define(kOfxImageEffectPropSupportsMultipleClipPARs, std::vector<int>{0});
    props.define(kOfxImageEffectPropSupportedComponents,
                 std::vector<std::string>{kOfxImageComponentRGBA, kOfxImageComponentRGB,
                                          kOfxImageComponentAlpha});
    props.define(
        kOfxImageEffectPropSupportedContexts,
        std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral});
    // Half is left out although PixelDepth has it, so a plug-in that reads this list sees no offer
    // of that depth.
    props.define(kOfxImageEffectPropSupportedPixelDepths,
                 std::vector<std::string>{kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat});
    // The value is the text "true" or "false", not an int like the flags above.
    props.define(kOfxImageEffectPropOpenCLRenderSupported,
                 std::vector<std::string>{options.openClRender ? "true" : "false"});
}

struct SuiteEntry {
    const char* name;
    int version;
    const void* (*table)();
};

// Gives getters of different return types one common signature, so that a single table can hold
// them. The getter must return an object that outlives the call, since its address goes to the
// plug-in.
template <class Suite, const Suite& (*Get)()>
const void* tableOf() {
    return &Get();
}

// One row per name and version, matched exactly: the message suite at 2 finds the last row, at 3
// nothing.
const SuiteEntry kSuites[] = {
    {kOfxPropertySuite, 1, tableOf<OfxPropertySuiteV1, detail::propertySuite>},
    {kOfxImageEffectSuite, 1, tableOf<OfxImageEffectSuiteV1, detail::imageEffectSuite>},
    {kOfxParameterSuite, 1, tableOf<OfxParameterSuiteV1, detail::parameterSuite>},
    {kOfxMemorySuite, 1, tableOf<OfxMemorySuiteV1, detail::memorySuite>},
    {kOfxMultiThreadSuite, 1, tableOf<OfxMultiThreadSuiteV1, detail::multiThreadSuite>},
    {kOfxMessageSuite, 1, tableOf<OfxMessageSuiteV1, detail::messageSuiteV1>},
    {kOfxMessageSuite, 2, tableOf<OfxMessageSuiteV2, detail::messageSuiteV2>},
};

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {
    // Reads options_, as the parameter has already been moved from.
    defineHostProperties(properties_, options_);
    record_.host = properties_.handle();
    record_.fetchSuite = fetchSuiteOfHost;
    const std::lock_guard lock(hostsMutex());
    // Registered last, so that a lookup can't find a host whose properties are still being filled.
    hostsByProperties()[properties_.handle()] = this;
}

Host::~Host() {
    {
        const std::lock_guard lock(imageOwnersMutex());
        // Images never given back lose their owner entry here, before images_ destroys them, so a
        // late release finds no host instead of a dangling one.
        for (const auto& entry : images_) imageOwners().erase(entry.first);
    }
    const std::lock_guard lock(hostsMutex());
    hostsByProperties().erase(properties_.handle());
}

const void* Host::fetchSuite(const char* name, int version) const {
    // Compares text, since the list holds std::string, and ignores the version.
    if (std::find(options_.omittedSuites.begin(), options_.omittedSuites.end(), name) !=
        options_.omittedSuites.end()) {
        return nullptr;
    }
    for (const SuiteEntry& suite : kSuites) {
        if (std::strcmp(suite.name, name) == 0 && suite.version == version) return suite.table();
    }
    return nullptr;
}

OfxPropertySetHandle Host::handOutImage(std::unique_ptr<PropertySet> image) {
    // Taken first, because `image` is null after the move below.
    const OfxPropertySetHandle handle = image->handle();
    {
        const std::lock_guard lock(imagesMutex_);
        // std::move is only a cast here; the pointer moves inside emplace, after get() has been
        // evaluated.
        images_.emplace(image.get(), std::move(image));
        ++counts_.fetched;
    }
    const std::lock_guard lock(imageOwnersMutex());
    imageOwners()[handle] = this;
    return handle;
}

OfxStatus Host::releaseImage(OfxPropertySetHandle image) {
    // Keeps the set alive until the function returns. Its address therefore can't be reused for a
    // new image before the owner entry is erased below, and the set is destroyed with no lock
    // held.
    std::unique_ptr<PropertySet> released;
    {
        const std::lock_guard lock(imagesMutex_);
        const auto found = images_.find(reinterpret_cast<const PropertySet*>(image));
        if (found == images_.end()) return kOfxStatErrBadHandle;
        released = std::move(found->second);
        images_.erase(found);
        // Counted only for a handle that was found, so fetched minus released is the number still
        // out: three handed out and one released twice gives 3 and 1, with two left.
        ++counts_.released;
    }
    const std::lock_guard lock(imageOwnersMutex());
    imageOwners().erase(image);
    return kOfxStatOK;
}

Host* Host::ownerOfImage(OfxPropertySetHandle image) {
    const std::lock_guard lock(imageOwnersMutex());
    // Looks the address up without following it, so a stale or null handle simply gives null.
    const auto found = imageOwners().find(image);
    return found == imageOwners().end() ? nullptr : found->second;
}

ImageCounts Host::imageCounts() const {
    const std::lock_guard lock(imagesMutex_);
    // Copied under the lock, so both counts belong to the same moment.
    return counts_;
}

}  // namespace pqofx
