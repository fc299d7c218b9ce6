#include "commands/banded_render.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace cli {

BandedRender::BandedRender(std::vector<std::unique_ptr<PreparedFrame>> frames, A_long bandRows,
                           BandRendered rendered)
    : frames_(std::move(frames)),
      height_(frames_.empty() ? 0 : frames_.front()->geometry().height),
      bandRows_(std::max<A_long>(bandRows, 1)),
      rendered_(std::move(rendered)) {}

// The background render uses this object's members, so it must finish before they go; wait() does
// not rethrow its failure.
BandedRender::~BandedRender() {
    if (next_.valid()) next_.wait();
}

std::vector<pqhost::Image> BandedRender::renderBand(A_long top) {
    // The last band may be shorter: 1000 rows in bands of 300 end with 100.
    const A_long rows = std::min(bandRows_, height_ - top);
    std::vector<pqhost::Image> band;
    for (const std::unique_ptr<PreparedFrame>& frame : frames_) {
        band.push_back(frame->renderRows(top, rows, rendered_ ? rendered_(rows) : RowsDone()));
        for (const std::string& message : frame->messages()) messages_.add(message);
    }
    return band;
}

ImageBand BandedRender::band(int row) {
    if (row < 0 || row >= height_ || frames_.empty())
        throw std::logic_error("a band outside the rendered rows");
    const A_long top = row / bandRows_ * bandRows_;
    if (next_.valid() && nextTop_ == top) {
        band_ = next_.get();
    } else {
        if (next_.valid()) next_.wait();  // a band not asked for after all
        band_.clear();                    // before the next band is held
        band_ = renderBand(top);
    }
    bandTop_ = top;
    nextTop_ = top + bandRows_;
    if (nextTop_ < height_)
        renderNextAhead();
    else
        frames_.clear();  // their layers are needed no more
    return {band_, bandTop_};
}

// Where no thread can start for it (no room for its stack under an address-space limit), the
// next band renders when it is asked for instead.
void BandedRender::renderNextAhead() {
    try {
        next_ =
            std::async(std::launch::async, [this, next = nextTop_] { return renderBand(next); });
    } catch (const std::system_error&) {
    }
}

ImageBands bandsOf(std::shared_ptr<BandedRender> render) {
    return [render = std::move(render)](int row) { return render->band(row); };
}

}  // namespace cli
