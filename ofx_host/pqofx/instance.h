// An effect instance in one context, and the actions a host sends it: parameter changes,
// regions of definition and interest, clip preferences, isIdentity and renders.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ofx_core.h"
#include "pqofx/effect.h"
#include "pqofx/host_image.h"
#include "pqofx/opencl_device.h"
#include "pqofx/property_set.h"

namespace pqofx {

class Plugin;

struct ActionArgs {
    OfxTime time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
    // A render on OpenCL (its queue and the images' device copies); null: on the CPU.
    const OpenClRender* openCl = nullptr;
};

// The region of an image of these pixel bounds in canonical coordinates, at full resolution:
// the pixel aspect ratio stretches it horizontally.
OfxRectD canonicalRegion(const OfxRectI& bounds, double pixelAspect);

// The pixels that a canonical region covers at a render scale: every pixel that any part of it
// touches, as hosts round a region outwards to whole pixels, so that a 13-pixel source at 1/3 is
// 5 pixels wide, its last one covering the source's last pixel alone. An edge within a
// billionth of a pixel of a whole one is that pixel, since scales such as 1/3 are inexact in
// binary; edges beyond the int range are held to it.
OfxRectI pixelBounds(const OfxRectD& region, const OfxPointD& renderScale, double pixelAspect);

class Instance {
public:
    Instance(Plugin& plugin, const Effect& descriptor, const std::string& context);
    ~Instance();  // the destroy instance action, if the instance was created
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The create instance action; Plugin::createInstance sends it.
    OfxStatus create();
    // The create instance action answered kOfxStatOK or kOfxStatReplyDefault.
    bool created() const { return created_; }

    Effect& effect() { return *effect_; }
    const std::string& context() const { return context_; }
    // Throws std::out_of_range for a parameter the plug-in did not define.
    Param& param(const std::string& name);
    // Sets the value as a user would, then sends the instance changed action for it (between
    // begin and end instance changed), and returns that action's answer.
    OfxStatus changeParam(const std::string& name, ParamValue value);

    // The source clip's image (null: not connected) and its region of definition at full
    // resolution, by default canonicalRegion(image bounds, pixelAspect).
    void connectSource(const HostImage* image, double pixelAspect = 1.0,
                       std::optional<OfxRectD> region = std::nullopt,
                       ImageFault fault = ImageFault::kNone);

    // The actions. A default answer (kOfxStatReplyDefault) leaves the host's own value in
    // the result: the source's region, the whole source, the clip's own preferences, no
    // identity.
    OfxStatus regionOfDefinition(const ActionArgs& args, OfxRectD& region);
    OfxStatus regionsOfInterest(const ActionArgs& args, const OfxRectD& region,
                                OfxRectD& sourceRegion);
    OfxStatus clipPreferences(PropertySet& preferences);
    OfxStatus isIdentity(const ActionArgs& args, const OfxRectI& window, std::string& clip,
                         OfxTime& time);
    // Renders the window into `output` (bound to the output clip for the call; several
    // renders at once may share it); the source images are handed out at args' render scale.
    // With args.openCl, the images handed out are the device copies, the render's arguments
    // enable OpenCL with the queue, and once the render succeeds the window is read back from
    // the output's device copy into `output`.
    OfxStatus render(const ActionArgs& args, const OfxRectI& window, HostImage& output,
                     ImageFault outputFault = ImageFault::kNone);
    // Any action with this instance as its handle.
    OfxStatus sendAction(const char* action, PropertySet* in, PropertySet* out);

private:
    Plugin& plugin_;
    std::string context_;
    std::unique_ptr<Effect> effect_;
    bool created_ = false;
};

}  // namespace pqofx
