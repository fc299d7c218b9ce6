// One image effect plug-in of a binary, driven through its main entry as a host drives it:
// load, describe, describe in each context, instances, unload.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "ofx_core.h"
#include "pqofx/binary.h"
#include "pqofx/effect.h"
#include "pqofx/host.h"
#include "pqofx/instance.h"

namespace pqofx {

class Plugin {
public:
    // Loads the binary, takes its plug-in `index`, hands it our host and sends the load
    // action (whose answer loadStatus() keeps). Throws BinaryError when the binary cannot be
    // loaded, has no such plug-in, or the plug-in is no image effect.
    explicit Plugin(const std::filesystem::path& binary, HostOptions options = {}, int index = 0);
    ~Plugin();  // the unload action, after a load that succeeded
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const OfxPlugin& record() const { return *record_; }
    int pluginCount() const { return binary_.pluginCount(); }
    Host& host() { return host_; }
    OfxStatus loadStatus() const { return loadStatus_; }

    // The describe action, on a descriptor made afresh.
    OfxStatus describe();
    Effect& descriptor() { return *descriptor_; }

    // The describe in context action, on a descriptor made afresh from the effect's
    // description; contextDescriptor is null until it has been described.
    OfxStatus describeInContext(const std::string& context);
    Effect* contextDescriptor(const std::string& context);

    // The context's descriptor (described first if it was not), then the create instance
    // action; `status` is its answer, and the instance is null unless the instance was
    // created (kOfxStatOK, or kOfxStatReplyDefault: nothing for the plug-in to do).
    // `stored` are values the instance starts with in place of the defaults, as a project
    // that a host opens holds them.
    std::unique_ptr<Instance> createInstance(const std::string& context, OfxStatus& status,
                                             const std::map<std::string, ParamValue>& stored = {});

    // Any action, as the plug-in's main entry receives it.
    OfxStatus sendAction(const char* action, const void* handle, PropertySet* in, PropertySet* out);

private:
    Binary binary_;
    OfxPlugin* record_ = nullptr;
    Host host_;
    OfxStatus loadStatus_ = kOfxStatFailed;
    std::unique_ptr<Effect> descriptor_;
    std::map<std::string, std::unique_ptr<Effect>> contexts_;
};

}  // namespace pqofx
