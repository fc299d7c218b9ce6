/*
 * Receives each action from the host and hands it to the function that answers it. setOfxHost has
 * to run first, because dispatch builds the suites from the stored host before it looks at the
 * action, and without them even the load action fails. Actions on the plug-in as a whole are
 * answered next, then those that need an effect handle. ofxMainEntry wraps all of this and turns
 * exceptions into status codes.
 */
#include "main_entry.h"

#include <atomic>
#include <new>
#include <string_view>

#include "describe.h"
#include "host_suites.h"
#include "instance_actions.h"
#include "opencl_programs.h"
#include "region_actions.h"
#include "render_action.h"

namespace {

// Atomic so that actions arriving on several host threads can read the pointer without a data
// race. It is null until the host is set.
std::atomic<OfxHost*> gHost{nullptr};

// Actions are told apart by their text, because string_view compares characters and the host's
// pointer need not be the plug-in's constant. The order matters: the suites come first, then the
// actions that need no effect, then the null check that guards the rest.
OfxStatus dispatch(std::string_view action, OfxImageEffectHandle effect,
                   OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) {
    const std::optional<HostSuites> suites = fetchHostSuites(gHost.load());
    if (!suites) return kOfxStatErrMissingHostFeature;
    if (action == kOfxActionLoad) return kOfxStatOK;
    // The OpenCL programs are the one thing the plug-in keeps between actions.
    if (action == kOfxActionUnload || action == kOfxActionPurgeCaches) {
        // Placed ahead of the handle check, so the programs are released even when the host passes
        // no effect with the action.
        releaseRenderPrograms();
        return kOfxStatOK;
    }
    // From here on a null handle is an error for every action, including one that the plug-in does
    // not know: that gets kOfxStatErrBadHandle, not kOfxStatReplyDefault.
    if (effect == nullptr) return kOfxStatErrBadHandle;

    if (action == kOfxActionDescribe) return describeEffect(*suites, effect);
    if (action == kOfxImageEffectActionDescribeInContext) {
        return describeInContext(*suites, effect, inArgs);
    }
    if (action == kOfxActionCreateInstance) return createInstance(*suites, effect);
    if (action == kOfxActionInstanceChanged) return instanceChanged(*suites, effect, inArgs);
    if (action == kOfxImageEffectActionGetRegionOfDefinition) {
        return getRegionOfDefinition(*suites, effect, inArgs, outArgs);
    }
    if (action == kOfxImageEffectActionGetRegionsOfInterest) {
        return getRegionsOfInterest(*suites, effect, inArgs, outArgs);
    }
    if (action == kOfxImageEffectActionIsIdentity) {
        return isIdentity(*suites, effect, inArgs, outArgs);
    }
    if (action == kOfxImageEffectActionGetClipPreferences) {
        // The only one of the effect's actions whose answer does not take the effect handle; it
        // still comes after the null check.
        return getClipPreferences(*suites, outArgs);
    }
    if (action == kOfxImageEffectActionRender) return renderFrame(*suites, effect, inArgs);
    return kOfxStatReplyDefault;
}

}  // namespace

void setOfxHost(OfxHost* host) { gHost.store(host); }

OfxStatus ofxMainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs) {
    // Has to precede the call to dispatch, whose string_view parameter would read through the null
    // pointer to find the length.
    if (action == nullptr) return kOfxStatErrBadHandle;
    // The handle is an effect (descriptor or instance) for every action the plug-in answers.
    auto* effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
    // The caller reaches this through a C function pointer, across which no C++ exception may
    // pass. Running out of memory is caught first to keep its own status; the catch-all would
    // otherwise report it as a plain failure.
    try {
        return dispatch(action, effect, inArgs, outArgs);
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    } catch (...) {
        return kOfxStatFailed;
    }
}
