// The effect, loaded from its module and driven through our host library: parameters set by
// name as a host application sets them, frames rendered classic or smart.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/tool_image.h"
#include "effect/effect_settings.h"
#include "effect/frame_renderer.h"

namespace pqhost {
class Effect;
struct Registration;
}  // namespace pqhost

namespace cli {

// The After Effects module through our host.
class EffectRunner : public FrameRenderer {
public:
    // Loads the module and runs registration, global setup and parameter setup.
    // Throws Failure naming the module and the reason.
    explicit EffectRunner(const std::filesystem::path& module);
    ~EffectRunner() override;
    EffectRunner(const EffectRunner&) = delete;
    EffectRunner& operator=(const EffectRunner&) = delete;

    void apply(const EffectSettings& settings) override;

    // In one call of the effect's render.
    RenderedFrame render(const pqhost::Image& input, const FrameRequest& request,
                         const RowsDone& rowsDone = {}) const override;
    std::unique_ptr<PreparedFrame> prepare(pqhost::Image input,
                                           const FrameRequest& request) const override;

    std::vector<pqhost::Registration> registrations() const;
    // The About text with the host's line breaks ("\r") as newlines.
    std::string aboutText() const;
    // The version global setup answered, as "major.minor.bugfix".
    std::string version() const;

private:
    std::filesystem::path path_;
    std::unique_ptr<pqhost::Effect> effect_;
};

}  // namespace cli
