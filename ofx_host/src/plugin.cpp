/*
 * Drives one OFX image effect from load to unload, sending every action through sendAction to the
 * plug-in's main entry. The constructor loads the binary, checks the record and sends the load
 * action. A descriptor for the effect comes first, then one per context built from it, and
 * createInstance makes instances from these. Context descriptors are made on first use and kept
 * until describe runs again.
 */
#include "pqofx/plugin.h"

#include <cstring>
#include <string>
#include <utility>

#include "ofx_image_effect.h"

namespace pqofx {

Plugin::Plugin(const std::filesystem::path& binary, HostOptions options, int index)
    : binary_(Binary::load(binary)), host_(std::move(options)) {
    record_ = binary_.plugin(index);
    if (record_ == nullptr) {
        throw BinaryError(binary.string() + " has no plug-in " + std::to_string(index));
    }
    if (record_->pluginApi == nullptr ||
        std::strcmp(record_->pluginApi, kOfxImageEffectPluginApi) != 0 ||
        record_->mainEntry == nullptr || record_->setHost == nullptr) {
        throw BinaryError(binary.string() + ": plug-in " + std::to_string(index) +
                          " is no image effect");
    }
    // The plug-in must have the host record before its first action, because it fetches its suites
    // through it.
    record_->setHost(host_.record());
    loadStatus_ = sendAction(kOfxActionLoad, nullptr, nullptr, nullptr);
}

Plugin::~Plugin() {
    // The descriptors are dropped while the plug-in is still loaded, and unload is sent only when
    // load was accepted.
    contexts_.clear();
    descriptor_.reset();
    if (loadStatus_ == kOfxStatOK || loadStatus_ == kOfxStatReplyDefault) {
        sendAction(kOfxActionUnload, nullptr, nullptr, nullptr);
    }
}

OfxStatus Plugin::sendAction(const char* action, const void* handle, PropertySet* in,
                             PropertySet* out) {
    return record_->mainEntry(action, handle, in != nullptr ? in->handle() : nullptr,
                              out != nullptr ? out->handle() : nullptr);
}

OfxStatus Plugin::describe() {
    descriptor_ = std::make_unique<Effect>(host_, Effect::Kind::kDescriptor);
    // The context descriptors derive from the descriptor just replaced, so pointers from
    // contextDescriptor end here too.
    contexts_.clear();
    return sendAction(kOfxActionDescribe, descriptor_->handle(), nullptr, nullptr);
}

OfxStatus Plugin::describeInContext(const std::string& context) {
    if (descriptor_ == nullptr) {
        if (const OfxStatus status = describe(); status != kOfxStatOK) return status;
    }
    // The context's descriptor starts from what describe said of the effect.
    auto described = std::make_unique<Effect>(host_, descriptor_->properties());
    described->properties().define(kOfxImageEffectPropContext, std::vector<std::string>{context});
    PropertySet in(PropertySet::Additions::kClosed);
    in.define(kOfxImageEffectPropContext, std::vector<std::string>{context});
    const OfxStatus status =
        sendAction(kOfxImageEffectActionDescribeInContext, described->handle(), &in, nullptr);
    // A failed describe leaves no entry, so the next request for this context tries again.
    if (status == kOfxStatOK) contexts_[context] = std::move(described);
    return status;
}

Effect* Plugin::contextDescriptor(const std::string& context) {
    const auto found = contexts_.find(context);
    return found == contexts_.end() ? nullptr : found->second.get();
}

std::unique_ptr<Instance> Plugin::createInstance(const std::string& context, OfxStatus& status,
                                                 const std::map<std::string, ParamValue>& stored) {
    if (contextDescriptor(context) == nullptr) {
        status = describeInContext(context);
        if (status != kOfxStatOK) return nullptr;
    }
    auto instance = std::make_unique<Instance>(*this, *contextDescriptor(context), context);
    // Stored values go in before create, so that creation already runs with them.
    for (const auto& [name, value] : stored) instance->param(name).setValue(value);
    status = instance->create();
    // Whether an instance is returned depends on created(), while the caller gets the status of
    // create either way.
    return instance->created() ? std::move(instance) : nullptr;
}

}  // namespace pqofx
