// What renders the tool's frames: the effect through one host or the other, behind one face.
#pragma once

#include <functional>
#include <memory>
#include <set>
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

// Hears the output rows done of those asked for.
using RowsDone = std::function<void(A_long rowsDone, A_long rowsTotal)>;

// The output's size, and the output pixel at which the input's pixel (0, 0) lies.
struct FrameGeometry {
    A_long width = 0;
    A_long height = 0;
    PF_Point origin{0, 0};
};

// One image of a frame made ready: its layer reduced and handed to the effect once, and the
// output's geometry answered, so that the output renders whole or in bands of rows, as a host
// renders a large frame in pieces, each band on the same layer.
class PreparedFrame {
public:
    virtual ~PreparedFrame() = default;

    virtual FrameGeometry geometry() const = 0;

    // Whether rows render in bands; if not, only all of them at once.
    virtual bool rendersBands() const = 0;

    // Output rows [top, top + rows), rows packed: one render of the effect. `rowsDone` (if set)
    // hears the band's rows done, and all of them once the render returns. One band at a time.
    // Throws Failure when the effect reports an error.
    virtual pqhost::Image renderRows(A_long top, A_long rows, const RowsDone& rowsDone = {}) = 0;

    // What the effect told the user so far, once each.
    virtual std::vector<std::string> messages() const = 0;
};

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;

    // Sets every parameter for the frames rendered afterwards. Not while frames render.
    virtual void apply(const EffectSettings& settings) = 0;

    // One frame of `input` (top row first, alpha first) at its own depth. Thread-safe: frames
    // may render concurrently. `rowsDone` (if set) hears the output rows done, and all of them
    // once the render returns. Throws Failure when the effect reports an error.
    virtual RenderedFrame render(const pqhost::Image& input, const FrameRequest& request,
                                 const RowsDone& rowsDone = {}) const = 0;

    // `input` made ready to render; the input is let go of as soon as the effect's layer is
    // made of it. Thread-safe as render is. Throws Failure when the effect reports an error.
    virtual std::unique_ptr<PreparedFrame> prepare(pqhost::Image input,
                                                   const FrameRequest& request) const = 0;

    // What the renderer tells the user once for the run, beside the frames' messages.
    virtual std::vector<std::string> notes() const { return {}; }
};

// The effect's messages, each once, in the order first told.
class MessageList {
public:
    void add(const std::string& message) {
        if (!message.empty() && seen_.insert(message).second) messages_.push_back(message);
    }
    const std::vector<std::string>& all() const { return messages_; }

private:
    std::set<std::string> seen_;
    std::vector<std::string> messages_;
};

}  // namespace cli
