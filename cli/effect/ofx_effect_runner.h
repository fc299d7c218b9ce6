// The effect as an OpenFX plug-in, loaded from its bundle and driven through our OpenFX host,
// so that a user can see that both hosts' effects make the same pictures.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "effect/frame_renderer.h"
#include "pqofx/effect.h"

namespace pqofx {
class OpenClDevice;
class Plugin;
}  // namespace pqofx

namespace cli {

class OfxEffectRunner : public FrameRenderer {
public:
    // Loads the plug-in from a bundle folder, or from its binary named directly, and has it
    // describe itself in the filter context; with `onOpenCl`, as a host that renders on the
    // machine's OpenCL device. Throws Failure naming the path and the reason, or why there is
    // no device or the plug-in does not render on OpenCL.
    explicit OfxEffectRunner(const std::filesystem::path& bundle, bool onOpenCl = false);
    ~OfxEffectRunner() override;
    OfxEffectRunner(const OfxEffectRunner&) = delete;
    OfxEffectRunner& operator=(const OfxEffectRunner&) = delete;

    void apply(const EffectSettings& settings) override;

    // Each frame on an instance of its own, made with the settings, at the render scale
    // 1/downsample. 8-bit and float inputs only: the hosts' 16-bit ranges differ. `classic`
    // has no meaning here.
    RenderedFrame render(const pqhost::Image& input, const FrameRequest& request,
                         const RowsDone& rowsDone = {}) const override;
    std::unique_ptr<PreparedFrame> prepare(pqhost::Image input,
                                           const FrameRequest& request) const override;
    // The OpenCL device, once it has rendered.
    std::vector<std::string> notes() const override;

private:
    // The parameters' values as the plug-in names them.
    std::map<std::string, pqofx::ParamValue> values() const;

    std::filesystem::path path_;
    // Outlives the plug-in, which may let go of OpenCL objects of its context when unloaded.
    std::unique_ptr<pqofx::OpenClDevice> device_;
    std::unique_ptr<pqofx::Plugin> plugin_;
    EffectSettings settings_;
    mutable std::atomic<bool> deviceRendered_{false};  // some frame's band rendered on it
};

}  // namespace cli
