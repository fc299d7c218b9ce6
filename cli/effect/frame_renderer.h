// What renders the tool's frames: the effect through one host or the other, behind one face.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/tool_image.h"
#include "effect/effect_settings.h"

namespace cli {

struct FrameRequest {
    A_long downsample = 1;  // reduced resolution 1/N, as the host's preview renders
    bool classic = false;   // frame setup and render instead of the smart commands
    unsigned threads = 0;   // threads of the frame's render; 0: one per core
};

struct RenderedFrame {
    pqhost::Image image;                // rows packed
    PF_Point origin{0, 0};              // the output pixel at which the input's pixel (0, 0) lies
    std::vector<std::string> messages;  // what the effect told the user, once each
};

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;

    // Sets every parameter for the frames rendered afterwards. Not while frames render.
    virtual void apply(const EffectSettings& settings) = 0;

    // One frame of `input` (top row first, alpha first) at its own depth. Thread-safe: frames
    // may render concurrently. `rowsDone` (if set) hears the output rows done, and all of them
    // once the render returns. Throws Failure when the effect reports an error.
    virtual RenderedFrame render(
        const pqhost::Image& input, const FrameRequest& request,
        const std::function<void(A_long rowsDone, A_long rowsTotal)>& rowsDone = {}) const = 0;
};

}  // namespace cli
