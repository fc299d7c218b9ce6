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

namespace pqhost {
class Effect;
struct Registration;
}  // namespace pqhost

namespace cli {

// "Parquell.so" in the directory of the running executable.
std::filesystem::path moduleBesideExecutable();

struct FrameRequest {
    A_long downsample = 1;  // reduced resolution 1/N, as the host's preview renders
    bool classic = false;   // frame setup and render instead of the smart commands
    unsigned threads = 0;   // iterate threads; 0: one per core
};

struct RenderedFrame {
    pqhost::Image image;                // rows packed
    PF_Point origin{0, 0};              // the output pixel at which the input's pixel (0, 0) lies
    std::vector<std::string> messages;  // what the effect wrote to return_msg, once each
};

class EffectRunner {
public:
    // Loads the module and runs registration, global setup and parameter setup.
    // Throws Failure naming the module and the reason.
    explicit EffectRunner(const std::filesystem::path& module);
    ~EffectRunner();
    EffectRunner(const EffectRunner&) = delete;
    EffectRunner& operator=(const EffectRunner&) = delete;

    // Sets every parameter for the frames rendered afterwards. Not while frames render.
    void apply(const EffectSettings& settings);

    // One frame of `input` at its own depth, in one call of the effect's render. Thread-safe:
    // frames may render concurrently. `rowsDone` (if set) hears the output rows done as the
    // host's iterate suites report them, and all of them once the render returns.
    // Throws Failure when the effect reports an error.
    RenderedFrame render(
        const pqhost::Image& input, const FrameRequest& request,
        const std::function<void(A_long rowsDone, A_long rowsTotal)>& rowsDone = {}) const;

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
