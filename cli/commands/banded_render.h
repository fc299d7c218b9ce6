// A large output subimage rendered band by band as the writer takes its rows: each band of
// each of its host images rendered from the image made ready once, and the band after it
// rendered on a thread of its own while the writer converts and encodes it, so that a frame
// takes about the longer of the two rather than their sum, holding two bands at most. The
// images' layers are let go of once the last band is rendered.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "effect/frame_renderer.h"
#include "files/image_file.h"

namespace cli {

class BandedRender {
public:
    // `frames`: one per host image of the subimage, of one geometry. `rendered` (if set) hears
    // each render of `rows` rows, as RowsDone does.
    using BandRendered = std::function<RowsDone(A_long rows)>;
    BandedRender(std::vector<std::unique_ptr<PreparedFrame>> frames, A_long bandRows,
                 BandRendered rendered);
    ~BandedRender();  // waits for the band in flight
    BandedRender(const BandedRender&) = delete;
    BandedRender& operator=(const BandedRender&) = delete;

    // The band that holds `row`, the band before it let go of. Throws Failure.
    ImageBand band(int row);

    // What the effect told the user, once each.
    std::vector<std::string> messages() const { return messages_.all(); }

private:
    std::vector<pqhost::Image> renderBand(A_long top);  // one render at a time
    void renderNextAhead();                             // the band after this one, on a thread

    std::vector<std::unique_ptr<PreparedFrame>> frames_;
    A_long height_;
    A_long bandRows_;
    BandRendered rendered_;
    std::vector<pqhost::Image> band_;  // the writer's
    int bandTop_ = 0;
    std::future<std::vector<pqhost::Image>> next_;  // the band after it, as it renders
    A_long nextTop_ = 0;
    MessageList messages_;
};

// The writer's view of the render: its bands, the render kept alive as long as they are asked for.
ImageBands bandsOf(std::shared_ptr<BandedRender> render);

}  // namespace cli
