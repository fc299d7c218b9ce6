// The output subimages of a frame, rendered through the effect from the input's host images:
// each whole, or, when its host images take more than a band, in bands of rows that render as
// the writer takes them, every band on the layers made once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "commands/banded_render.h"
#include "effect/frame_renderer.h"
#include "files/image_file.h"
#include "files/output_spec.h"

namespace cli {

struct OutputsRequest {
    const FrameRenderer& renderer;
    FrameRequest frame;
    const OutputFormat& format;
    Compression compression;
    std::uint64_t bandBytes;  // what a subimage's output host images may take whole
};

// Counts the rows rendered of all a frame's host images for a listener of (done, total).
class RenderedRows {
public:
    explicit RenderedRows(std::function<void(long done, long total)> listener)
        : listener_(std::move(listener)) {}
    void setTotal(long total) { total_ = total; }
    // The listener of the next render, of `rows` rows; renders come one at a time, on any
    // thread.
    RowsDone next(A_long rows);

private:
    std::function<void(long done, long total)> listener_;
    long total_ = 0;
    long base_ = 0;  // the rows of the renders before
};

class FrameOutputs {
public:
    // Takes the host images of `in`'s parts, one layout each as planned from the headers (a
    // 1-bit layout is made 8-bit where blending made greys), renders the subimages that render
    // whole and makes the others ready. `rendered` (if set) hears the rows rendered of all the
    // host images, `messages` the effect's messages and the layouts' notices. Throws Failure.
    FrameOutputs(const std::filesystem::path& input, InputFile& in,
                 std::vector<OutputLayout>& layouts, const OutputsRequest& request,
                 std::function<void(long done, long total)> rendered,
                 std::vector<std::string>& messages);
    FrameOutputs(const FrameOutputs&) = delete;
    FrameOutputs& operator=(const FrameOutputs&) = delete;

    // For writeImageFile, while this lives.
    std::span<const OutputPart> parts() const { return parts_; }

    // What the effect told the user as the bands rendered, once each.
    std::vector<std::string> bandMessages() const;

private:
    RenderedRows rows_;
    std::vector<std::vector<pqhost::Image>> whole_;  // of each subimage rendered whole
    std::vector<std::shared_ptr<BandedRender>> banded_;
    std::vector<OutputPart> parts_;
};

}  // namespace cli
