// The two functions that an OpenFX host looks up in the binary, and the plug-in they describe.
#include "main_entry.h"
#include "ofx_identity.h"
#include "ofx_image_effect.h"

#if defined(_WIN32)
#define PARQUELL_OFX_EXPORT extern "C" __declspec(dllexport)
#else
#define PARQUELL_OFX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Constant: the host only reads it.
const OfxPlugin kPlugin{
    .pluginApi = kOfxImageEffectPluginApi,
    .apiVersion = kOfxImageEffectPluginApiVersion,
    .pluginIdentifier = kOfxPluginIdentifier,
    .pluginVersionMajor = kOfxPluginVersionMajor,
    .pluginVersionMinor = kOfxPluginVersionMinor,
    .setHost = setOfxHost,
    .mainEntry = ofxMainEntry,
};

}  // namespace

PARQUELL_OFX_EXPORT int OfxGetNumberOfPlugins() { return 1; }

// The plug-in record for index 0; nullptr for any other.
PARQUELL_OFX_EXPORT OfxPlugin* OfxGetPlugin(int index) {
    return index == 0 ? const_cast<OfxPlugin*>(&kPlugin) : nullptr;
}
