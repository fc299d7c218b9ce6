/*
 * Asks the host for five suites and keeps each only if the functions the plug-in needs are in it.
 * Every suite passes through fetch and completeOrNull, where its type selects the isComplete
 * overload that checks it. A missing or incomplete required suite empties the whole result, while
 * an optional one just becomes nullptr, so code must test those two before use.
 */
#include "host_suites.h"

namespace {

// Every slot that the plug-in calls: a table with a gap there is as good as no suite.
bool isComplete(const OfxPropertySuiteV1& s) {
    // A call to a further slot needs that slot added here, or it may go through a null pointer.
    // Slots not listed, such as propReset, may be empty.
    return s.propSetString && s.propSetDouble && s.propSetInt && s.propSetDoubleN &&
           s.propGetString && s.propGetDouble && s.propGetInt && s.propGetPointer &&
           s.propGetDoubleN && s.propGetIntN;
}

bool isComplete(const OfxImageEffectSuiteV1& s) {
    return s.getPropertySet && s.getParamSet && s.clipDefine && s.clipGetHandle && s.clipGetImage &&
           s.clipReleaseImage && s.clipGetRegionOfDefinition;
}

bool isComplete(const OfxParameterSuiteV1& s) {
    return s.paramDefine && s.paramGetHandle && s.paramGetValue && s.paramGetValueAtTime;
}

bool isComplete(const OfxMultiThreadSuiteV1& s) { return s.multiThread && s.multiThreadNumCPUs; }

bool isComplete(const OfxMessageSuiteV2& s) {
    return s.setPersistentMessage && s.clearPersistentMessage;
}

// The suite, or nullptr when the host lacks it or leaves a slot we call empty.
template <typename Suite>
const Suite* completeOrNull(const Suite* suite) {
    // The null test has to come first, as isComplete takes a reference.
    return suite != nullptr && isComplete(*suite) ? suite : nullptr;
}

template <typename Suite>
const Suite* fetch(const OfxHost& host, const char* name, int version) {
    // The cast is unchecked, so Suite, name and version must all mean the same table.
    return completeOrNull(static_cast<const Suite*>(host.fetchSuite(host.host, name, version)));
}

}  // namespace

std::optional<HostSuites> fetchHostSuites(const OfxHost* host) {
    if (host == nullptr || host->fetchSuite == nullptr) return std::nullopt;
    const HostSuites suites{
        .property = fetch<OfxPropertySuiteV1>(*host, kOfxPropertySuite, kOfxPropertySuiteVersion1),
        .imageEffect =
            fetch<OfxImageEffectSuiteV1>(*host, kOfxImageEffectSuite, kOfxImageEffectSuiteVersion1),
        .parameter =
            fetch<OfxParameterSuiteV1>(*host, kOfxParameterSuite, kOfxParameterSuiteVersion1),
        .multiThread =
            fetch<OfxMultiThreadSuiteV1>(*host, kOfxMultiThreadSuite, kOfxMultiThreadSuiteVersion1),
        .message = fetch<OfxMessageSuiteV2>(*host, kOfxMessageSuite, kOfxMessageSuiteVersion2),
    };
    if (suites.property == nullptr || suites.imageEffect == nullptr ||
        suites.parameter == nullptr) {
        return std::nullopt;
    }
    return suites;
}
