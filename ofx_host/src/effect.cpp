/*
 * Builds the objects a plug-in sees through handles: effects, their clips and their parameters,
 * each with a property set. A descriptor starts with host defaults and is filled by the plug-in;
 * an instance is then a deep copy of it, with closed property sets and the extra properties that
 * only instances have. Handles that come back are resolved among the live objects of their kind.
 * Parameter values, clip bindings and messages are read and written under mutexes and returned as
 * copies, so a caller holds no lock while using them.
 */
#include "pqofx/effect.h"

#include <cfloat>
#include <climits>
#include <stdexcept>
#include <utility>

#include "ofx_core.h"
#include "ofx_image_effect.h"
#include "ofx_param.h"

namespace pqofx {

namespace {

// What a host gives every parameter descriptor before the plug-in sets its own values.
void defineParamDefaults(PropertySet& props, const std::string& type, const std::string& name) {
    props.define(kOfxPropType, std::vector<std::string>{kOfxTypeParameter});
    props.define(kOfxPropName, std::vector<std::string>{name});
    props.define(kOfxPropLabel, std::vector<std::string>{name});
    props.define(kOfxParamPropType, std::vector<std::string>{type});
    props.define(kOfxParamPropScriptName, std::vector<std::string>{name});
    props.define(kOfxParamPropHint, std::vector<std::string>{""});
    props.define(kOfxParamPropParent, std::vector<std::string>{""});
    props.define(kOfxParamPropEnabled, std::vector<int>{1});
    props.define(kOfxParamPropSecret, std::vector<int>{0});
    props.define(kOfxParamPropEvaluateOnChange, std::vector<int>{1});
    props.define(kOfxParamPropPersistant, std::vector<int>{1});
    // A type that matches none of these branches keeps only the common properties above and gets
    // no default property, which is why defaultValue must not ask for one.
    if (type == kOfxParamTypeInteger) {
        props.define(kOfxParamPropAnimates, std::vector<int>{1});
        props.define(kOfxParamPropDefault, std::vector<int>{0});
        // The full int range means no limit until the plug-in narrows it.
        props.define(kOfxParamPropMin, std::vector<int>{INT_MIN});
        props.define(kOfxParamPropMax, std::vector<int>{INT_MAX});
        props.define(kOfxParamPropDisplayMin, std::vector<int>{INT_MIN});
        props.define(kOfxParamPropDisplayMax, std::vector<int>{INT_MAX});
    } else if (type == kOfxParamTypeDouble) {
        props.define(kOfxParamPropAnimates, std::vector<int>{1});
        props.define(kOfxParamPropDefault, std::vector<double>{0.0});
        // The lower end is -DBL_MAX because DBL_MIN is the smallest positive normal double, not
        // the most negative one.
        props.define(kOfxParamPropMin, std::vector<double>{-DBL_MAX});
        props.define(kOfxParamPropMax, std::vector<double>{DBL_MAX});
        props.define(kOfxParamPropDisplayMin, std::vector<double>{-DBL_MAX});
        props.define(kOfxParamPropDisplayMax, std::vector<double>{DBL_MAX});
        props.define(kOfxParamPropIncrement, std::vector<double>{1.0});
        props.define(kOfxParamPropDigits, std::vector<int>{2});
        props.define(kOfxParamPropDoubleType, std::vector<std::string>{kOfxParamDoubleTypePlain});
    } else if (type == kOfxParamTypeChoice) {
        props.define(kOfxParamPropAnimates, std::vector<int>{0});
        props.define(kOfxParamPropDefault, std::vector<int>{0});
        // Starts with no options but with its type fixed as string; the plug-in appends the first
        // at index 0, the next at index 1 and so on.
        props.define(kOfxParamPropChoiceOption, std::vector<std::string>{});
    } else if (type == kOfxParamTypeBoolean) {
        props.define(kOfxParamPropAnimates, std::vector<int>{0});
        props.define(kOfxParamPropDefault, std::vector<int>{0});
    }
}

// Must name the same types that defineParamDefaults gives an int default: getInt throws for a
// property that is missing or of another type.
bool holdsIntValue(const std::string& type) {
    return type == kOfxParamTypeInteger || type == kOfxParamTypeChoice ||
           type == kOfxParamTypeBoolean;
}

// The value a parameter starts with: its default, as the plug-in left it.
ParamValue defaultValue(const std::string& type, const PropertySet& props) {
    if (holdsIntValue(type)) return props.getInt(kOfxParamPropDefault);
    if (type == kOfxParamTypeDouble) return props.getDouble(kOfxParamPropDefault);
    // Parameters of other types carry no value here, and setValue then accepts nothing but another
    // monostate for them.
    return std::monostate{};
}

void defineClipDefaults(PropertySet& props, const std::string& name) {
    props.define(kOfxPropType, std::vector<std::string>{kOfxTypeClip});
    props.define(kOfxPropName, std::vector<std::string>{name});
    props.define(kOfxPropLabel, std::vector<std::string>{name});
    props.define(kOfxImageEffectPropSupportedComponents, std::vector<std::string>{});
    props.define(kOfxImageEffectPropTemporalClipAccess, std::vector<int>{0});
    props.define(kOfxImageClipPropOptional, std::vector<int>{0});
    props.define(kOfxImageClipPropIsMask, std::vector<int>{0});
    props.define(kOfxImageEffectPropSupportsTiles, std::vector<int>{1});
}

// What an instance's clip tells the plug-in besides what its descriptor said; the image's
// depth and channels are set when an image is bound to it.
void defineClipInstance(PropertySet& props) {
    // Until an image is bound, depth and components read as none, both as mapped and as unmapped
    // values.
    props.define(kOfxImageEffectPropPixelDepth, std::vector<std::string>{kOfxBitDepthNone});
    props.define(kOfxImageEffectPropComponents, std::vector<std::string>{kOfxImageComponentNone});
    props.define(kOfxImageClipPropUnmappedPixelDepth, std::vector<std::string>{kOfxBitDepthNone});
    props.define(kOfxImageClipPropUnmappedComponents,
                 std::vector<std::string>{kOfxImageComponentNone});
    props.define(kOfxImageEffectPropPreMultiplication,
                 std::vector<std::string>{kOfxImageUnPreMultiplied});
    props.define(kOfxImagePropPixelAspectRatio, std::vector<double>{1.0});
    props.define(kOfxImageEffectPropFrameRate, std::vector<double>{25.0});
    props.define(kOfxImageEffectPropFrameRange, std::vector<double>{0.0, 0.0});
    props.define(kOfxImageClipPropFieldOrder, std::vector<std::string>{kOfxImageFieldNone});
    props.define(kOfxImageClipPropConnected, std::vector<int>{0});
    props.define(kOfxImageClipPropContinuousSamples, std::vector<int>{0});
}

}  // namespace

Param::Param(std::string type, std::string name) : type_(std::move(type)), name_(std::move(name)) {
    defineParamDefaults(properties_, type_, name_);
}

// Makes an instance's parameter from its descriptor. The property set is a copy under its own
// handle, so later changes do not reach the descriptor, and the value starts at the default the
// plug-in described. Since value_ is computed from type_, type_ must be declared before it in the
// class.
Param::Param(const Param& descriptor)
    : type_(descriptor.type_),
      name_(descriptor.name_),
      properties_(descriptor.properties_, PropertySet::Additions::kClosed),
      value_(defaultValue(type_, descriptor.properties_)) {
    // The copy still says it is a descriptor, so the type is replaced; define is the host's side
    // and works on a closed set too.
    properties_.define(kOfxPropType, std::vector<std::string>{kOfxTypeParameterInstance});
}

Param* Param::fromHandle(OfxParamHandle handle) { return detail::LiveHandle<Param>::find(handle); }

ParamValue Param::value() const {
    const std::lock_guard lock(mutex_);
    return value_;
}

// The kind is fixed at construction and nothing is converted: giving the int 3 to a parameter that
// holds the double 0.0 throws and leaves 0.0 in place.
void Param::setValue(ParamValue value) {
    const std::lock_guard lock(mutex_);
    if (value.index() != value_.index()) {
        throw std::invalid_argument("a value of another kind for parameter " + name_);
    }
    value_ = value;
}

ParamSet::ParamSet() = default;

// Copies each parameter in the order it was defined. The new set's own properties start empty
// rather than being taken from the descriptors.
ParamSet::ParamSet(const ParamSet& descriptors) : properties_(PropertySet::Additions::kClosed) {
    for (const auto& descriptor : descriptors.params_) {
        params_.push_back(std::make_unique<Param>(*descriptor));
    }
}

ParamSet* ParamSet::fromHandle(OfxParamSetHandle handle) {
    return detail::LiveHandle<ParamSet>::find(handle);
}

// Returns null for a name already taken. Each parameter is allocated separately, so its address,
// which serves as its handle, stays the same when the vector grows.
Param* ParamSet::define(const std::string& type, const std::string& name) {
    if (find(name) != nullptr) return nullptr;
    params_.push_back(std::make_unique<Param>(type, name));
    return params_.back().get();
}

Param* ParamSet::find(const std::string& name) {
    // as_const selects the const overload below; without it this function would call itself
    // forever. Casting the const away is fine because this set is not const.
    return const_cast<Param*>(std::as_const(*this).find(name));
}

const Param* ParamSet::find(const std::string& name) const {
    for (const auto& param : params_) {
        if (param->name() == name) return param.get();
    }
    return nullptr;
}

Clip::Clip(std::string name, Effect& owner) : name_(std::move(name)), owner_(owner) {
    defineClipDefaults(properties_, name_);
}

// The owner is the new instance, not the descriptor's effect. No binding is copied, so the clip
// starts without the descriptor's image.
Clip::Clip(const Clip& descriptor, Effect& owner)
    : name_(descriptor.name_),
      owner_(owner),
      properties_(descriptor.properties_, PropertySet::Additions::kClosed) {
    defineClipInstance(properties_);
}

Clip* Clip::fromHandle(OfxImageClipHandle handle) { return detail::LiveHandle<Clip>::find(handle); }

// Copied under the lock, so the image and its pixel aspect come from the same bind call.
Clip::Binding Clip::binding() const {
    const std::lock_guard lock(mutex_);
    return binding_;
}

// Stores the new binding every time but rewrites the properties only when the format differs. A
// second float RGBA image with the same pixel aspect, for example, replaces binding_ and leaves
// the properties alone.
void Clip::bind(const Binding& binding) {
    const bool connected = binding.image != nullptr;
    // An unconnected clip gets a fixed depth and component set, so two unconnected bindings with
    // the same aspect compare equal and no null image is read.
    const Format format{connected, binding.pixelAspect,
                        connected ? binding.image->depth() : PixelDepth::kByte,
                        connected ? binding.image->components() : Components::kRGBA};
    {
        const std::lock_guard lock(mutex_);
        binding_ = binding;
        // Renders at once bind the same images: their properties stay as they are, so that no
        // text a plug-in thread holds is replaced under it.
        if (described_ == format) return;
        described_ = format;
    }
    properties_.define(kOfxImageClipPropConnected, std::vector<int>{connected ? 1 : 0});
    properties_.define(kOfxImagePropPixelAspectRatio, std::vector<double>{binding.pixelAspect});
    // Disconnecting changes the connected flag and the aspect; depth and components keep what the
    // last image gave them.
    if (connected) {
        const std::string depth = depthProperty(format.depth);
        const std::string components = componentsProperty(format.components);
        properties_.define(kOfxImageEffectPropPixelDepth, std::vector<std::string>{depth});
        properties_.define(kOfxImageClipPropUnmappedPixelDepth, std::vector<std::string>{depth});
        properties_.define(kOfxImageEffectPropComponents, std::vector<std::string>{components});
        properties_.define(kOfxImageClipPropUnmappedComponents,
                           std::vector<std::string>{components});
    }
}

Effect::Effect(Host& host, Kind kind)
    : host_(host), kind_(kind), params_(std::make_unique<ParamSet>()) {
    properties_.define(kOfxPropType, std::vector<std::string>{kOfxTypeImageEffect});
}

// Starts a context's descriptor from the effect's description. Only properties are carried over;
// parameters and clips start empty, for the plug-in to define in that context.
Effect::Effect(Host& host, const PropertySet& properties)
    : host_(host),
      kind_(Kind::kDescriptor),
      properties_(properties, PropertySet::Additions::kOpen),
      params_(std::make_unique<ParamSet>()) {}

// Makes an instance from a context's descriptor, copying its properties, parameters and clips, so
// that several instances can share one descriptor without affecting each other.
Effect::Effect(Host& host, const Effect& descriptor)
    : host_(host),
      kind_(Kind::kInstance),
      properties_(descriptor.properties_, PropertySet::Additions::kClosed),
      params_(std::make_unique<ParamSet>(*descriptor.params_)) {
    properties_.define(kOfxPropType, std::vector<std::string>{kOfxTypeImageEffectInstance});
    // Must be defined by the host, since the closed set lets the plug-in change this pointer but
    // not add it.
    properties_.define(kOfxPropInstanceData, std::vector<void*>{nullptr});
    properties_.define(kOfxPropIsInteractive, std::vector<int>{0});
    for (const auto& [name, clip] : descriptor.clips_) {
        // Each clip keeps a reference to this effect, so the effect has to stay at its address
        // while its clips live.
        clips_.emplace(name, std::make_unique<Clip>(*clip, *this));
    }
}

Effect* Effect::fromHandle(const void* handle) { return detail::LiveHandle<Effect>::find(handle); }

// Clips can be added to descriptors only; an instance, or a name already in use, gets null. The
// effect keeps ownership of the clip it returns.
Clip* Effect::defineClip(const std::string& name) {
    if (kind_ == Kind::kInstance || clips_.count(name) != 0) return nullptr;
    return clips_.emplace(name, std::make_unique<Clip>(name, *this)).first->second.get();
}

Clip* Effect::findClip(const std::string& name) {
    const auto found = clips_.find(name);
    return found == clips_.end() ? nullptr : found->second.get();
}

std::vector<std::string> Effect::clipNames() const {
    std::vector<std::string> names;
    for (const auto& entry : clips_) names.push_back(entry.first);
    return names;
}

void Effect::addMessage(Message message) {
    const std::lock_guard lock(messagesMutex_);
    messages_.push_back(std::move(message));
}

// Returns a snapshot, so messages added by other threads meanwhile do not disturb a caller going
// through it.
std::vector<Message> Effect::messages() const {
    const std::lock_guard lock(messagesMutex_);
    return messages_;
}

// Holds one message at a time: a new one replaces the last, and nullopt clears it. The list from
// addMessage is not touched, though both share a mutex.
void Effect::setPersistentMessage(std::optional<Message> message) {
    const std::lock_guard lock(messagesMutex_);
    persistent_ = std::move(message);
}

std::optional<Message> Effect::persistentMessage() const {
    const std::lock_guard lock(messagesMutex_);
    return persistent_;
}

}  // namespace pqofx
