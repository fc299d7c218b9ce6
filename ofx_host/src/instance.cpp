/*
 * Drives one instance of a plug-in through its actions. Each query fills a set of in arguments,
 * gives the out arguments the values that stand if the plug-in leaves them alone, sends the action
 * and reads the answer back. The effect's clips carry state between calls: connectSource binds the
 * source image, and render adds the scale and device buffers to that binding and binds the output,
 * so a source has to be connected before regions are asked for or a frame is rendered. Regions are
 * in canonical coordinates and render windows in pixels; pixelBounds and canonicalRegion convert
 * between them.
 */
#include "pqofx/instance.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ofx_gpu_render.h"
#include "ofx_image_effect.h"
#include "pqofx/plugin.h"

namespace pqofx {

namespace {

// The order x1, y1, x2, y2 has to match the indices that rectFrom reads.
std::vector<double> rectValues(const OfxRectD& r) { return {r.x1, r.y1, r.x2, r.y2}; }

OfxRectD rectFrom(const PropertySet& props, const char* name) {
    return {props.getDouble(name, 0), props.getDouble(name, 1), props.getDouble(name, 2),
            props.getDouble(name, 3)};
}

void defineArgs(PropertySet& in, const ActionArgs& args) {
    in.define(kOfxPropTime, std::vector<double>{args.time});
    in.define(kOfxImageEffectPropRenderScale,
              std::vector<double>{args.renderScale.x, args.renderScale.y});
}

// Adds to the time and scale of defineArgs what render and isIdentity share: a window in whole
// pixels, and no fields.
void defineWindowArgs(PropertySet& in, const ActionArgs& args, const OfxRectI& window) {
    defineArgs(in, args);
    in.define(kOfxImageEffectPropFieldToRender, std::vector<std::string>{kOfxImageFieldNone});
    in.define(kOfxImageEffectPropRenderWindow,
              std::vector<int>{window.x1, window.y1, window.x2, window.y2});
}

// An edge in pixels, rounded down (`up` false) or up to a whole pixel.
int pixelEdge(double canonical, double scale, bool up) {
    const double value = canonical * scale;
    const double nearest = std::round(value);
    // Products that miss a whole number only by rounding error count as whole, or an edge would
    // grow by a pixel. For example 100 * 1.1 gives 110.00000000000001, which std::ceil would make
    // 111; the tolerance here is 1.1e-7, so the edge is 110.
    const bool whole = std::abs(value - nearest) <= 1e-9 * std::max(1.0, std::abs(value));
    const double edge = whole ? nearest : up ? std::ceil(value) : std::floor(value);
    // Converting a double outside the range of int is undefined, so edges are clamped first. The
    // negated comparison also catches NaN, which becomes INT_MIN.
    if (!(edge > INT_MIN)) return INT_MIN;
    if (!(edge < INT_MAX)) return INT_MAX;
    return static_cast<int>(edge);
}

}  // namespace

// Rounds outwards, so that the pixels cover the whole region. With a scale of 0.5 and a pixel
// aspect of 2, x is multiplied by 0.25 and y by 0.5: a region from (0, 1) to (101, 101) becomes 0
// to 26 across and 0 to 51 up. The pixel aspect must not be zero.
OfxRectI pixelBounds(const OfxRectD& region, const OfxPointD& renderScale, double pixelAspect) {
    const double sx = renderScale.x / pixelAspect;
    return {pixelEdge(region.x1, sx, false), pixelEdge(region.y1, renderScale.y, false),
            pixelEdge(region.x2, sx, true), pixelEdge(region.y2, renderScale.y, true)};
}

// Applies the pixel aspect to x alone and assumes a render scale of 1; render divides by its scale
// afterwards. Bounds of 0 to 720 with an aspect of 2 give 0 to 1440.
OfxRectD canonicalRegion(const OfxRectI& bounds, double pixelAspect) {
    return {bounds.x1 * pixelAspect, static_cast<double>(bounds.y1), bounds.x2 * pixelAspect,
            static_cast<double>(bounds.y2)};
}

// The instance gets an effect of its own, built from the descriptor, and the context is defined on
// that effect, not on the descriptor.
Instance::Instance(Plugin& plugin, const Effect& descriptor, const std::string& context)
    : plugin_(plugin),
      context_(context),
      effect_(std::make_unique<Effect>(plugin.host(), descriptor)) {
    effect_->properties().define(kOfxImageEffectPropContext, std::vector<std::string>{context});
}

Instance::~Instance() {
    // Sent only if the create action succeeded, so that the plug-in is not asked to destroy what
    // it never made. The effect is a member and thus still alive here, so its handle is valid
    // during the action.
    if (created_) sendAction(kOfxActionDestroyInstance, nullptr, nullptr);
}

OfxStatus Instance::create() {
    const OfxStatus status = sendAction(kOfxActionCreateInstance, nullptr, nullptr);
    // The default reply counts as success: a plug-in that does not handle the action has still
    // been created.
    created_ = status == kOfxStatOK || status == kOfxStatReplyDefault;
    return status;
}

OfxStatus Instance::sendAction(const char* action, PropertySet* in, PropertySet* out) {
    return plugin_.sendAction(action, effect_->handle(), in, out);
}

// Throws for an unknown name, so changeParam fails before it has sent any action.
Param& Instance::param(const std::string& name) {
    Param* param = effect_->params().find(name);
    if (param == nullptr) throw std::out_of_range("the plug-in defines no parameter " + name);
    return *param;
}

OfxStatus Instance::changeParam(const std::string& name, ParamValue value) {
    // Set before the actions, so that the plug-in finds the new value when it is told of the
    // change.
    param(name).setValue(value);
    PropertySet reason(PropertySet::Additions::kClosed);
    reason.define(kOfxPropChangeReason, std::vector<std::string>{kOfxChangeUserEdited});
    // The change is bracketed by a begin and an end action with the same reason. The end is sent
    // whatever the change returned, and only the status of the middle action reaches the caller.
    sendAction(kOfxActionBeginInstanceChanged, &reason, nullptr);
    PropertySet in(PropertySet::Additions::kClosed);
    defineArgs(in, ActionArgs{});
    in.define(kOfxPropType, std::vector<std::string>{kOfxTypeParameter});
    in.define(kOfxPropName, std::vector<std::string>{name});
    in.define(kOfxPropChangeReason, std::vector<std::string>{kOfxChangeUserEdited});
    const OfxStatus status = sendAction(kOfxActionInstanceChanged, &in, nullptr);
    sendAction(kOfxActionEndInstanceChanged, &reason, nullptr);
    return status;
}

void Instance::connectSource(const HostImage* image, double pixelAspect,
                             std::optional<OfxRectD> region, ImageFault fault) {
    Clip* source = effect_->findClip(kOfxImageEffectSimpleSourceClipName);
    if (source == nullptr) throw std::logic_error("the instance has no source clip");
    // Starts from a fresh binding, so the scale and device buffer that an earlier render left on
    // the clip are dropped.
    Clip::Binding binding;
    binding.image = image;
    binding.pixelAspect = pixelAspect;
    binding.fault = fault;
    // An explicit region wins over the image's bounds. With neither a region nor an image, the
    // binding keeps its initial region.
    if (region) {
        binding.regionOfDefinition = *region;
    } else if (image != nullptr) {
        binding.regionOfDefinition = canonicalRegion(image->bounds(), pixelAspect);
    }
    source->bind(binding);
}

OfxStatus Instance::regionOfDefinition(const ActionArgs& args, OfxRectD& region) {
    PropertySet in(PropertySet::Additions::kClosed);
    defineArgs(in, args);
    PropertySet out(PropertySet::Additions::kClosed);
    Clip* source = effect_->findClip(kOfxImageEffectSimpleSourceClipName);
    const OfxRectD sourceRegion =
        source != nullptr ? source->binding().regionOfDefinition : OfxRectD{0, 0, 0, 0};
    // The source's region, or an empty one without a source clip, is the answer if the plug-in
    // sets nothing. The result is read back whatever the status, so callers must check that
    // themselves.
    out.define(kOfxImageEffectPropRegionOfDefinition, rectValues(sourceRegion));
    const OfxStatus status = sendAction(kOfxImageEffectActionGetRegionOfDefinition, &in, &out);
    region = rectFrom(out, kOfxImageEffectPropRegionOfDefinition);
    return status;
}

OfxStatus Instance::regionsOfInterest(const ActionArgs& args, const OfxRectD& region,
                                      OfxRectD& sourceRegion) {
    PropertySet in(PropertySet::Additions::kClosed);
    defineArgs(in, args);
    in.define(kOfxImageEffectPropRegionOfInterest, rectValues(region));
    PropertySet out(PropertySet::Additions::kClosed);
    const std::string name =
        std::string(kOfxImageClipPropRoIPrefix) + kOfxImageEffectSimpleSourceClipName;
    // By default the plug-in needs from the source just the region that is asked of the output.
    // The property name is the prefix followed by the clip's name.
    out.define(name, rectValues(region));
    const OfxStatus status = sendAction(kOfxImageEffectActionGetRegionsOfInterest, &in, &out);
    sourceRegion = rectFrom(out, name.c_str());
    return status;
}

// The caller supplies the set and reads the answers from it. Every clip starts with its own
// components, depth and pixel aspect, so a plug-in only has to write what it wants changed.
OfxStatus Instance::clipPreferences(PropertySet& preferences) {
    for (const std::string& clipName : effect_->clipNames()) {
        const PropertySet& clip = effect_->findClip(clipName)->properties();
        preferences.define(kOfxImageClipPropComponentsPrefix + clipName,
                           std::vector<std::string>{clip.getString(kOfxImageEffectPropComponents)});
        preferences.define(kOfxImageClipPropDepthPrefix + clipName,
                           std::vector<std::string>{clip.getString(kOfxImageEffectPropPixelDepth)});
        preferences.define(kOfxImageClipPropPARPrefix + clipName,
                           std::vector<double>{clip.getDouble(kOfxImagePropPixelAspectRatio)});
    }
    preferences.define(kOfxImageEffectPropFrameRate, std::vector<double>{25.0});
    preferences.define(kOfxImageClipPropFieldOrder, std::vector<std::string>{kOfxImageFieldNone});
    preferences.define(kOfxImageEffectPropPreMultiplication,
                       std::vector<std::string>{kOfxImageUnPreMultiplied});
    preferences.define(kOfxImageClipPropContinuousSamples, std::vector<int>{0});
    return sendAction(kOfxImageEffectActionGetClipPreferences, nullptr, &preferences);
}

OfxStatus Instance::isIdentity(const ActionArgs& args, const OfxRectI& window, std::string& clip,
                               OfxTime& time) {
    PropertySet in(PropertySet::Additions::kClosed);
    defineWindowArgs(in, args, window);
    PropertySet out(PropertySet::Additions::kClosed);
    out.define(kOfxPropName, std::vector<std::string>{""});
    // A plug-in that names a clip but sets no time refers to the time being rendered.
    out.define(kOfxPropTime, std::vector<double>{args.time});
    const OfxStatus status = sendAction(kOfxImageEffectActionIsIdentity, &in, &out);
    clip = out.getString(kOfxPropName);
    time = out.getDouble(kOfxPropTime);
    return status;
}

OfxStatus Instance::render(const ActionArgs& args, const OfxRectI& window, HostImage& output,
                           ImageFault outputFault) {
    Clip* source = effect_->findClip(kOfxImageEffectSimpleSourceClipName);
    if (source != nullptr) {
        Clip::Binding binding = source->binding();
        binding.renderScale = args.renderScale;
        // Written without OpenCL too: the binding outlives the render, and a buffer from an
        // earlier OpenCL render would otherwise still be handed out in place of the host pixels.
        binding.deviceBuffer = args.openCl != nullptr ? args.openCl->source->buffer() : nullptr;
        binding.deviceRowBytes = args.openCl != nullptr ? args.openCl->source->rowBytes() : 0;
        source->bind(binding);
    }
    Clip* outputClip = effect_->findClip(kOfxImageEffectOutputClipName);
    if (outputClip == nullptr) throw std::logic_error("the instance has no output clip");
    Clip::Binding binding = outputClip->binding();
    binding.image = &output;
    binding.renderScale = args.renderScale;
    binding.fault = outputFault;
    binding.deviceBuffer = args.openCl != nullptr ? args.openCl->output->buffer() : nullptr;
    binding.deviceRowBytes = args.openCl != nullptr ? args.openCl->output->rowBytes() : 0;
    // The output takes the source's pixel aspect, or square pixels without a source clip.
    binding.pixelAspect = source != nullptr ? source->binding().pixelAspect : 1.0;
    const OfxRectD scaled = canonicalRegion(output.bounds(), binding.pixelAspect);
    // Undoes scale and aspect: an output 50 pixels wide at scale 0.5 and aspect 2 is 50 * 2 / 0.5
    // = 200 canonical units wide. The scale must not be zero.
    binding.regionOfDefinition = {scaled.x1 / args.renderScale.x, scaled.y1 / args.renderScale.y,
                                  scaled.x2 / args.renderScale.x, scaled.y2 / args.renderScale.y};
    outputClip->bind(binding);

    PropertySet in(PropertySet::Additions::kClosed);
    defineWindowArgs(in, args, window);
    in.define(kOfxImageEffectPropSequentialRenderStatus, std::vector<int>{0});
    in.define(kOfxImageEffectPropInteractiveRenderStatus, std::vector<int>{0});
    in.define(kOfxImageEffectPropOpenCLEnabled, std::vector<int>{args.openCl != nullptr ? 1 : 0});
    // Without OpenCL the plug-in writes straight into the output's memory, so nothing has to be
    // copied back.
    if (args.openCl == nullptr) return sendAction(kOfxImageEffectActionRender, &in, nullptr);

    in.define(kOfxImageEffectPropOpenCLCommandQueue,
              std::vector<void*>{static_cast<void*>(args.openCl->queue->handle())});
    const OfxStatus status = sendAction(kOfxImageEffectActionRender, &in, nullptr);
    // The result is still on the device. Only the window is fetched, and only after kOfxStatOK, so
    // with any other status the host image keeps its pixels.
    if (status == kOfxStatOK) args.openCl->output->readWindow(*args.openCl->queue, output, window);
    return status;
}

}  // namespace pqofx
