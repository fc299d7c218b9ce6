/*
 * Sends an effect the smart pre-render and smart render commands so that one frame can be timed
 * repeatedly. The constructor runs a first pre-render to learn the output rectangle and allocates
 * the output from it; render() then repeats both commands on the same records. One command record
 * serves both, so its extra pointer and output are switched between the two.
 */
#include "smart_frame.h"

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "test_images.h"

namespace pqbench {

pqhost::Depth hostDepth(Depth depth) {
    switch (depth) {
        case Depth::k8: return pqhost::Depth::k8;
        case Depth::k16: return pqhost::Depth::k16;
        case Depth::kFloat: return pqhost::Depth::kFloat;
    }
    return pqhost::Depth::k8;
}

// The request's width still fits an int: INT_MAX / 2 - INT_MIN / 2 is 1073741823 + 1073741824,
// exactly INT_MAX. `input` is held by reference and must outlive the frame.
SmartFrame::SmartFrame(pqhost::Effect& effect, Depth depth, const pqhost::Image& input)
    : effect_(effect),
      input_(input),
      preCallbacks_(pqhost::Effect::preRenderCallbacks()),
      smartCallbacks_(pqhost::Effect::smartRenderCallbacks()) {
    command_.input = &input_;
    command_.layer_width = input_.width();
    command_.layer_height = input_.height();

    // A request that covers everything: the output is the whole enlarged frame.
    preInput_.output_request.rect = {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    preInput_.bitdepth = pqhost::bitsPerChannel(hostDepth(depth));
    // The records point at this object's own members, so a SmartFrame must stay where it was
    // built.
    preExtra_ = {&preInput_, &preOutput_, &preCallbacks_};
    if (preRender() != PF_Err_NONE) throw std::runtime_error("smart pre-render failed");

    const PF_LRect& rect = preOutput_.result_rect;
    output_ = pqhost::Image(hostDepth(depth), rect.right - rect.left, rect.bottom - rect.top, 0);
    output_.setOrigin(rect.left, rect.top);
    output_.fillSentinel();  // touches every page before anything is timed
    command_.output = &output_;
    smartInput_.output_request = preInput_.output_request;
    smartInput_.output_request.rect = rect;
    smartInput_.bitdepth = preInput_.bitdepth;
    smartExtra_ = {&smartInput_, &smartCallbacks_};
}

// The output is null while this command runs and is put back even on an error; during the
// constructor's call there is none yet.
PF_Err SmartFrame::preRender() {
    command_.extra = &preExtra_;
    command_.output = nullptr;
    const PF_Err err = effect_.sendCommand(PF_Cmd_SMART_PRE_RENDER, command_).err;
    command_.output = output_.empty() ? nullptr : &output_;
    return err;
}

PF_Err SmartFrame::render(unsigned threads) {
    command_.options.threads = threads;
    if (const PF_Err err = preRender()) return err;
    command_.extra = &smartExtra_;
    return effect_.sendCommand(PF_Cmd_SMART_RENDER, command_).err;
}

// `input` counts only on the first call for an effect and depth; later calls get the frame built
// then. If construction throws, the slot stays null and the next call tries again.
SmartFrame& cachedFrame(pqhost::Effect& effect, Depth depth, const pqhost::Image& input) {
    static std::map<std::pair<const pqhost::Effect*, Depth>, std::unique_ptr<SmartFrame>> frames;
    std::unique_ptr<SmartFrame>& frame = frames[{&effect, depth}];
    if (!frame) frame = std::make_unique<SmartFrame>(effect, depth, input);
    return *frame;
}

pqhost::Image randomInputImage(Depth depth, int width, int height, std::uint32_t seed) {
    PixelBuffer pixels = makeBuffer(width, height, depth);
    fillPseudoRandom(pixels, depth, seed);
    pqhost::Image image(hostDepth(depth), width, height, 0);
    // One copy covers the whole image because neither side pads its rows.
    std::memcpy(static_cast<void*>(image.world()->data), pixels.bytes.data(), pixels.bytes.size());
    return image;
}

const pqhost::Image& mainInputImage(Depth depth) {
    static pqhost::Image images[3];
    pqhost::Image& image = images[static_cast<int>(depth)];
    if (image.empty()) {
        const PixelBuffer& pixels = sharedInput(depth);
        image = pqhost::Image(hostDepth(depth), pixels.width, pixels.height, 0);
        std::memcpy(static_cast<void*>(image.world()->data), pixels.bytes.data(),
                    pixels.bytes.size());
    }
    return image;
}

}  // namespace pqbench
