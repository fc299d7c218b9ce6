/*
 * Words a run's settings and results for the user. WrittenFrames takes one outcome per frame and
 * keeps only running tallies: the extreme sizes, the distinct depths, the first cut and the
 * distinct messages. Ties go to the lowest frame number, so sizes, depths and the cut read the
 * same in whatever order frames are added; messages and notes stay in order of arrival.
 */
#include "commands/render_summary.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <tuple>

#include "effect/tiling_modes.h"

namespace cli {
namespace {

std::string amountsText(A_long right, A_long left, A_long down, A_long up) {
    return "right " + std::to_string(right) + " left " + std::to_string(left) + " down " +
           std::to_string(down) + " up " + std::to_string(up);
}

// "16-bit", or "16-bit (rendered at 32-bit float)" when the effect rendered at another depth.
std::string depthsOf(const FrameOutcome& outcome) {
    // Written and rendered depth are compared as texts, so the bracket drops out only when both
    // are worded alike.
    const std::string written(outcome.bilevel ? "1-bit" : sampleDepthText(outcome.depth));
    const std::string rendered(depthText(outcome.renderDepth));
    return written == rendered ? written : written + " (rendered at " + rendered + ")";
}

void addOnce(std::vector<std::string>& texts, std::string text) {
    if (std::find(texts.begin(), texts.end(), text) == texts.end())
        texts.push_back(std::move(text));
}

template <typename Size>
std::string sizeText(const Size& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

std::string describeSettings(const EffectSettings& e, A_long downsample) {
    char blend[32];
    // %g drops trailing zeros: 50.0 gives "50%" and 12.5 gives "12.5%".
    std::snprintf(blend, sizeof blend, "%g%%", e.blendPercent);
    const std::string head =
        std::string(findTilingMode(e.mode)->name) + ", blend " + blend + ", expand ";
    if (downsample <= 1) return head + amountsText(e.right, e.left, e.down, e.up);
    const A_long n = downsample;
    const std::string factor = "1/" + std::to_string(n);
    // Integer division rounds down: right 10 at --downsample 4 reads "right 2", with the full 10
    // in the brackets.
    return head + amountsText(e.right / n, e.left / n, e.down / n, e.up / n) + " at " + factor +
           " resolution (--downsample " + std::to_string(n) + "; " +
           amountsText(e.right, e.left, e.down, e.up) + " at full resolution)";
}

void WrittenFrames::add(FrameOutcome outcome) {
    const Size size{outcome.width, outcome.height, outcome.frame};
    const auto key = [](const Size& s) {
        // Area is widened to 64 bits before multiplying. Width breaks ties of area: 50x100 and
        // 100x50 both have 5000 pixels, and without it the two could pass for one size.
        return std::make_tuple(std::int64_t{s.width} * s.height, s.width, s.frame);
    };
    if (!smallest_ || key(size) < key(*smallest_)) smallest_ = size;
    const auto largestKey = [](const Size& s) {
        // The frame is negated because the greatest key wins here: of frames 3 and 7 with equal
        // sizes, -3 beats -7 and frame 3 is kept.
        return std::make_tuple(std::int64_t{s.width} * s.height, s.width, -s.frame);
    };
    if (!largest_ || largestKey(size) > largestKey(*largest_)) largest_ = size;

    std::string depth = depthsOf(outcome);
    // Each distinct text is held once, with the lowest frame that had it.
    const auto same = std::find_if(depths_.begin(), depths_.end(),
                                   [&depth](const Seen& d) { return d.text == depth; });
    if (same == depths_.end())
        depths_.push_back({outcome.frame, std::move(depth)});
    else
        same->frame = std::min(same->frame, outcome.frame);
    if (outcome.cutFrom && (!cutFrame_ || outcome.frame < *cutFrame_)) {
        // Frame and size change together, so cutFrom_ belongs to the lowest-numbered cut frame.
        cutFrame_ = outcome.frame;
        cutFrom_ = outcome.cutFrom;
    }
    for (std::string& message : outcome.messages) addOnce(messages_, std::move(message));
    for (std::string& note : outcome.notes) addOnce(notes_, std::move(note));
}

std::string WrittenFrames::sizesAndDepths() const {
    // The first add sets both extremes, so testing one is enough.
    if (!smallest_) return "";
    std::string text = sizeText(*smallest_);
    if (smallest_->width != largest_->width || smallest_->height != largest_->height)
        text += " to " + sizeText(*largest_);
    // Sorts a copy, as the method is const, by the first frame of each depth.
    std::vector<Seen> depths = depths_;
    std::sort(depths.begin(), depths.end(),
              [](const Seen& a, const Seen& b) { return a.frame < b.frame; });
    // Three depths join as " a, b and c", two as " a and b".
    for (std::size_t i = 0; i < depths.size(); ++i)
        text += (i == 0 ? " " : i + 1 == depths.size() ? " and " : ", ") + depths[i].text;
    return text;
}

std::optional<std::string> WrittenFrames::sizeWarning() const {
    if (!smallest_ ||
        (smallest_->width == largest_->width && smallest_->height == largest_->height))
        return std::nullopt;
    return "the frames differ in size: from " + sizeText(*smallest_) + " (frame " +
           std::to_string(smallest_->frame) + ") to " + sizeText(*largest_) + " (frame " +
           std::to_string(largest_->frame) + ")";
}

// Empty when no frame was cut.
std::optional<ResultSize> WrittenFrames::cutFrom() const { return cutFrom_; }

}  // namespace cli
