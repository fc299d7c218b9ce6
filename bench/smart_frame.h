// One frame through MainEntry on our host's smart path, with images and records made once:
// every iteration sends the smart pre-render and the smart render, as the host does per frame,
// into the same output, so that neither allocation nor page faults are measured.
#pragma once

#include <cstdint>

#include "case_registry.h"
#include "pqhost/pqhost.h"

namespace pqbench {

pqhost::Depth hostDepth(Depth depth);

class SmartFrame {
public:
    // The output is sized and placed by a first pre-render, with the effect's parameters as
    // they are set now; later parameter changes must keep that size.
    SmartFrame(pqhost::Effect& effect, Depth depth, const pqhost::Image& input);

    // Pre-render and render, iterating on `threads`; the first non-zero error, else 0.
    PF_Err render(unsigned threads);

    const pqhost::Image& output() const { return output_; }

private:
    PF_Err preRender();

    pqhost::Effect& effect_;
    const pqhost::Image& input_;
    pqhost::Image output_;
    pqhost::RawCommand command_;
    PF_PreRenderInput preInput_{};
    PF_PreRenderOutput preOutput_{};
    PF_PreRenderCallbacks preCallbacks_;
    PF_PreRenderExtra preExtra_{};
    PF_SmartRenderInput smartInput_{};
    PF_SmartRenderCallbacks smartCallbacks_;
    PF_SmartRenderExtra smartExtra_{};
};

// One frame per effect and depth for the whole run, made on first use.
SmartFrame& cachedFrame(pqhost::Effect& effect, Depth depth, const pqhost::Image& input);

// The input of the main frame at `depth` as a host image: the shared pseudo-random pixels.
const pqhost::Image& mainInputImage(Depth depth);
// A host image of pseudo-random pixels, rows unpadded.
pqhost::Image randomInputImage(Depth depth, int width, int height, std::uint32_t seed);

}  // namespace pqbench
