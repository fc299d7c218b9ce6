/*
 * Works out the size of the enlarged result and refuses one that the host's cap would cut, unless
 * the caller accepts the cut. The size comes from the dimensions and settings alone, and is
 * compared, worded and returned uncut.
 */
#include "effect/layer_cap.h"

#include <algorithm>

#include "base/cli_error.h"
#include "host_limits.h"

namespace cli {
namespace {

ResultSize uncappedResult(A_long width, A_long height, const EffectSettings& effect,
                          A_long downsample) {
    // A downsample below 1 counts as 1, which also keeps the divisions defined. The sums are
    // 64-bit, so large amounts cannot overflow A_long.
    const std::int64_t n = std::max<A_long>(downsample, 1);
    const auto side = [n](A_long layer, A_long before, A_long after) {
        // The amounts are divided one by one: a side of 1921 with 101 before and 101 after at 1/2
        // gives 961 + 50 + 50 = 1061.
        return (std::int64_t{layer} + n - 1) / n + before / n + after / n;
    };
    return {side(width, effect.left, effect.right), side(height, effect.up, effect.down)};
}

// A side of exactly kMaxLayerSize still fits.
bool cutByCap(const ResultSize& result) {
    return result.width > kMaxLayerSize || result.height > kMaxLayerSize;
}

// Expects a result that cutByCap has flagged; otherwise the cut would be worded as nothing.
std::string capCutText(const ResultSize& result) {
    const std::int64_t columns = std::max<std::int64_t>(result.width - kMaxLayerSize, 0);
    const std::int64_t rows = std::max<std::int64_t>(result.height - kMaxLayerSize, 0);
    std::string cut;
    if (columns > 0) cut = "right " + std::to_string(columns) + " columns";
    if (columns > 0 && rows > 0) cut += " and ";
    if (rows > 0) cut += "bottom " + std::to_string(rows) + " rows";
    const auto side = [](std::int64_t length) {
        return std::to_string(std::min<std::int64_t>(length, kMaxLayerSize));
    };
    return "the result would be " + std::to_string(result.width) + "x" +
           std::to_string(result.height) + " pixels, over the host's limit of " +
           std::to_string(kMaxLayerSize) + " a side, so its " + cut + " would be cut to " +
           side(result.width) + "x" + side(result.height);
}

}  // namespace

std::optional<ResultSize> checkCap(const std::filesystem::path& input, A_long width, A_long height,
                                   const EffectSettings& effect, A_long downsample, bool accepted) {
    const ResultSize result = uncappedResult(width, height, effect, downsample);
    if (!cutByCap(result)) return std::nullopt;
    if (!accepted)
        throw Failure(quotedPath(input) + ": " + capCutText(result) +
                      "; --accept-cap writes it so");
    return result;
}

}  // namespace cli
