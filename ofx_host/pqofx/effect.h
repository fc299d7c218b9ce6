// The objects that a plug-in reaches through handles: effects (descriptors and instances),
// their clips, their parameter sets and parameters. Each handle is the object's address and
// is checked among the live objects of its kind before use.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ofx_image_effect.h"
#include "ofx_param.h"
#include "pqofx/host_image.h"
#include "pqofx/live_handle.h"
#include "pqofx/property_set.h"

namespace pqofx {

class Host;
class Effect;

// A parameter's value: int for integer, choice and boolean parameters, double for double
// ones; none for the kinds that hold no value (groups, pages, buttons).
using ParamValue = std::variant<std::monostate, int, double>;

class Param {
public:
    Param(std::string type, std::string name);
    // An instance's parameter made from its descriptor: the same properties, and the value
    // its default gives.
    explicit Param(const Param& descriptor);
    Param& operator=(const Param&) = delete;

    OfxParamHandle handle() { return reinterpret_cast<OfxParamHandle>(this); }
    static Param* fromHandle(OfxParamHandle handle);

    const std::string& type() const { return type_; }
    const std::string& name() const { return name_; }
    PropertySet& properties() { return properties_; }
    const PropertySet& properties() const { return properties_; }

    ParamValue value() const;
    // Throws std::invalid_argument for a value of the other kind than the parameter's.
    void setValue(ParamValue value);

private:
    std::string type_;
    std::string name_;
    PropertySet properties_;
    mutable std::mutex mutex_;
    ParamValue value_;
    detail::LiveHandle<Param> live_{this};
};

class ParamSet {
public:
    ParamSet();
    ParamSet(const ParamSet& descriptors);  // instance parameters made from descriptors
    ParamSet& operator=(const ParamSet&) = delete;

    OfxParamSetHandle handle() { return reinterpret_cast<OfxParamSetHandle>(this); }
    static ParamSet* fromHandle(OfxParamSetHandle handle);

    PropertySet& properties() { return properties_; }
    // Null when the name is taken.
    Param* define(const std::string& type, const std::string& name);
    Param* find(const std::string& name);
    const Param* find(const std::string& name) const;
    const std::vector<std::unique_ptr<Param>>& params() const { return params_; }

private:
    PropertySet properties_;
    std::vector<std::unique_ptr<Param>> params_;
    detail::LiveHandle<ParamSet> live_{this};
};

// How the host answers clipGetImage for a clip, to see a plug-in handle what a host may do.
enum class ImageFault {
    kNone,
    kNoImage,   // kOfxStatFailed and no image, as for a frame the host cannot produce
    kNullData,  // an image whose data pointer is null
};

class Clip {
public:
    Clip(std::string name, Effect& owner);
    Clip(const Clip& descriptor, Effect& owner);  // an instance's clip from its descriptor
    Clip& operator=(const Clip&) = delete;

    OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }
    static Clip* fromHandle(OfxImageClipHandle handle);

    const std::string& name() const { return name_; }
    Effect& owner() { return owner_; }
    PropertySet& properties() { return properties_; }
    const PropertySet& properties() const { return properties_; }

    // What the clip hands out: the image (null: not connected), its region of definition in
    // canonical coordinates, and a fault to hand out instead.
    struct Binding {
        const HostImage* image = nullptr;
        OfxRectD regionOfDefinition{0, 0, 0, 0};
        double pixelAspect = 1.0;
        OfxPointD renderScale{1.0, 1.0};  // of the images it hands out
        ImageFault fault = ImageFault::kNone;
        // In an OpenCL render: the image's copy on the device, which the image's properties
        // name instead of its memory (the data a buffer, rows `deviceRowBytes` apart).
        void* deviceBuffer = nullptr;
        int deviceRowBytes = 0;
    };
    Binding binding() const;
    void bind(const Binding& binding);

private:
    std::string name_;
    Effect& owner_;
    PropertySet properties_;
    mutable std::mutex mutex_;
    Binding binding_;
    // What the clip's properties say of the bound image, so that they are written only when
    // it changes (an image may come and go at one address, in another format).
    struct Format {
        bool connected;
        double pixelAspect;
        PixelDepth depth;
        Components components;
        bool operator==(const Format&) const = default;
    };
    std::optional<Format> described_;
    detail::LiveHandle<Clip> live_{this};
};

struct Message {
    std::string type;  // kOfxMessageError, kOfxMessageWarning, ...
    std::string id;
    std::string text;
};

// An effect descriptor (in describe, or in describe in context) or an effect instance.
class Effect {
public:
    enum class Kind { kDescriptor, kInstance };
    Effect(Host& host, Kind kind);
    // A descriptor that starts with these properties (a context's, from the effect's).
    Effect(Host& host, const PropertySet& properties);
    // An instance made from a context's descriptor: its properties, parameters and clips.
    Effect(Host& host, const Effect& descriptor);
    Effect& operator=(const Effect&) = delete;

    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
    static Effect* fromHandle(const void* handle);

    Host& host() { return host_; }
    Kind kind() const { return kind_; }
    PropertySet& properties() { return properties_; }
    const PropertySet& properties() const { return properties_; }
    ParamSet& params() { return *params_; }
    const ParamSet& params() const { return *params_; }

    // Null when the name is taken or the effect is an instance.
    Clip* defineClip(const std::string& name);
    Clip* findClip(const std::string& name);
    std::vector<std::string> clipNames() const;

    // Messages the plug-in sent about this effect, and its persistent message if one is set.
    void addMessage(Message message);
    std::vector<Message> messages() const;
    void setPersistentMessage(std::optional<Message> message);
    std::optional<Message> persistentMessage() const;

private:
    Host& host_;
    Kind kind_;
    PropertySet properties_;
    std::unique_ptr<ParamSet> params_;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
    mutable std::mutex messagesMutex_;
    std::vector<Message> messages_;
    std::optional<Message> persistent_;
    detail::LiveHandle<Effect> live_{this};
};

}  // namespace pqofx
