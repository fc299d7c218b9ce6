/*
 * Turns a frame's host images into the parts that the file writer takes. The constructor prepares
 * every image first, which fixes the total of rows, then goes through the subimages and either
 * renders one at once or wraps it in a BandedRender that works as its bands are asked for. Both
 * kinds report through the one row counter in rows_, and the banded ones keep their messages until
 * bandMessages gathers them after the write.
 */
#include "commands/frame_outputs.h"

#include <algorithm>
#include <utility>

#include "files/carried_metadata.h"
#include "files/orientation.h"
#include "files/output_bands.h"
#include "files/png_chunks.h"

namespace cli {

// The base is fixed when the listener is made, so listeners must be asked for in the order of
// their renders. With images of 100 and 50 rows, the second starts at base 100 and its row 20 is
// reported as 120 of 150. The listener holds `this`, so the counter must outlive it.
RowsDone RenderedRows::next(A_long rows) {
    if (!listener_) return {};
    const long base = base_;
    base_ += rows;
    return [this, base](A_long done, A_long) { listener_(base + done, total_); };
}

FrameOutputs::FrameOutputs(const std::filesystem::path& input, InputFile& in,
                           std::vector<OutputLayout>& layouts, const OutputsRequest& request,
                           std::function<void(long done, long total)> rendered,
                           std::vector<std::string>& messages)
    : rows_(std::move(rendered)), whole_(in.parts.size()) {
    // Every host image made ready first, so that the rows to render are known before any is.
    std::vector<std::vector<std::unique_ptr<PreparedFrame>>> prepared(in.parts.size());
    // Read before the images are moved into their prepared frames; each part must hold at least
    // one image.
    std::vector<pqhost::Depth> depths;
    long rows = 0;
    for (std::size_t p = 0; p < in.parts.size(); ++p) {
        depths.push_back(in.parts[p].images.front().depth());
        for (pqhost::Image& image : in.parts[p].images) {
            prepared[p].push_back(request.renderer.prepare(std::move(image), request.frame));
            rows += prepared[p].back()->geometry().height;
        }
        in.parts[p].images.clear();
    }
    rows_.setTotal(rows);

    const CarriedMetadata metadata =
        in.parts.empty() ? CarriedMetadata{}
                         : readCarriedMetadata(input, in.format, in.parts.front().turnedUpright,
                                               swapsSides(orientationOf(in.parts.front().spec)));
    for (std::size_t p = 0; p < in.parts.size(); ++p) {
        std::vector<std::unique_ptr<PreparedFrame>>& frames = prepared[p];
        const FrameGeometry frame = frames.front()->geometry();
        const RenderedGeometry geometry{frame.width, frame.height, frame.origin,
                                        request.frame.downsample};
        // A 1-bit output is decided from the whole render, and its header after it.
        const bool bilevel = layouts[p].bilevel;
        // It captures the layout by reference, so a call made after keepBilevelIfRendered sees the
        // depth finally chosen.
        const auto header = [&] {
            return outputSpec(in, in.parts[p], layouts[p], request.format, request.compression,
                              geometry);
        };
        OIIO::ImageSpec spec = bilevel ? OIIO::ImageSpec() : header();
        const bool bands = !bilevel && std::all_of(frames.begin(), frames.end(),
                                                   [](const auto& f) { return f->rendersBands(); });
        // The call is qualified because the variable being declared hides the function of the same
        // name. A result equal to the frame's height means rendering whole.
        const int bandRows =
            bands ? cli::bandRows(spec, request.format.oiioName, layouts[p].places.size(),
                                  depths[p], frames.size(), request.bandBytes)
                  : frame.height;
        ImageBands imageBands;
        if (bandRows < frame.height) {
            // Shared between the writer's bands and banded_, so that the messages can still be
            // read once the bands are used up.
            auto render = std::make_shared<BandedRender>(
                std::move(frames), bandRows, [this](A_long band) { return rows_.next(band); });
            banded_.push_back(render);
            imageBands = bandsOf(std::move(render));
        } else {
            for (std::unique_ptr<PreparedFrame>& f : frames) {
                whole_[p].push_back(f->renderRows(0, frame.height, rows_.next(frame.height)));
                for (const std::string& message : f->messages()) messages.push_back(message);
                f.reset();  // its layer is needed no more
            }
            if (bilevel) {
                keepBilevelIfRendered(layouts[p], whole_[p], input, messages);
                spec = header();
            }
            imageBands = wholeImages(whole_[p]);
        }
        if (auto notice = compressionNotKept(input, in.format, in.parts[p].spec, layouts[p],
                                             request.format, request.compression))
            messages.push_back(std::move(*notice));
        // The header is moved into the part here, so the PNG step below must read it from
        // parts_.back() and not from `spec`.
        parts_.push_back({std::move(spec), layouts[p].places, std::move(imageBands), metadata});
        parts_.back().threads = request.frame.threads;
        if (request.format.oiioName == "png")
            parts_.back().pngChunks =
                pngMetadataFor(in.format == "png" ? readPngMetadata(input) : std::nullopt, metadata,
                               parts_.back().spec, in.parts[p].turnedUpright,
                               swapsSides(orientationOf(in.parts[p].spec)));
    }
}

// Complete only after the writer has taken the last band; subimages rendered whole gave their
// messages to the constructor's list instead.
std::vector<std::string> FrameOutputs::bandMessages() const {
    std::vector<std::string> messages;
    for (const std::shared_ptr<BandedRender>& render : banded_)
        for (const std::string& message : render->messages()) messages.push_back(message);
    return messages;
}

}  // namespace cli
