// The row renderer: each output row is the runs of its plane row copied, then, where the
// settings blend, the pixels of the seam bands mixed with their mirror samples, which are
// runs of the plane too. Rows of the layouts that turn tiles go four at a time.
#include "row_span_render.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "band_sample.h"
#include "pixel_blend_avx2.h"
#include "pixel_blend_avx512.h"
#include "plane_runs.h"
#include "row_blend.h"
#include "row_span_lanes.h"
#include "tile_pixel.h"
#include "tiling_mode_table.h"

namespace {

template <typename Pixel>
std::int64_t pixelBytes(A_long count) {
    return std::int64_t{count} * static_cast<std::int64_t>(sizeof(Pixel));
}

// A view with pixels where its size says so, and rows that do not overlap.
template <typename Pixel>
bool isWellFormed(const PixelView<Pixel>& view) {
    if (view.width < 0 || view.height < 0) return false;
    if (view.width == 0 || view.height == 0) return true;
    const std::int64_t rowBytes = view.rowBytes;
    return view.topRow != nullptr &&
           (rowBytes >= 0 ? rowBytes : -rowBytes) >= pixelBytes<Pixel>(view.width);
}

// The kernel's preconditions, which the renderer checks where the kernel trusts its caller.
template <typename Pixel>
bool tilesFitSource(const TileRenderInfo& settings, const PixelView<const Pixel>& source) {
    return settings.tileWidth >= 1 && settings.tileHeight >= 1 &&
           settings.tileWidth <= source.width && settings.tileHeight <= source.height &&
           (!needsSquareTiles(settings.mode) || settings.tileWidth == settings.tileHeight);
}

bool liesInside(const RenderWindow& window, A_long width, A_long height) {
    return window.left >= 0 && window.left <= window.right && window.right <= width &&
           window.top >= 0 && window.top <= window.bottom && window.bottom <= height;
}

// What every row of one call reads: the settings with their derived constants, the input and
// the lanes that blends run on.
struct RowRender {
    TileRenderInfo info;
    TileSource source;
    BlendLanes lanes;
};

// The positions that blendPiece works on at once, with their mirror samples on the stack.
constexpr A_long kPieceChunk = kMaxBlendChunk;

template <typename Pixel>
void blendChunkSse2(const BlendChunk<Pixel>& chunk) {
    blendChunk<Sse2Means, Sse2ColumnWeights>(chunk);
}

template <typename Pixel>
[[gnu::target("avx2"), gnu::flatten]] void blendChunkAvx2(const BlendChunk<Pixel>& chunk) {
    blendChunk<Avx2Means, Avx2ColumnWeights>(chunk);
}

template <typename Pixel>
[[gnu::target("avx2,avx512f"), gnu::flatten]] void blendChunkAvx512(
    const BlendChunk<Pixel>& chunk) {
    blendChunk<Avx512Means, Avx512ColumnWeights>(chunk);
}

// The blend of `count` output pixels at `to` that already hold their plain samples: plane
// positions x, x + 1, ... of the row split as `row`, local columns local, local + 1, ... all
// in the same part of the tile (its near band, its middle or its far band). A piece in a
// band walks its mirror samples to the left, from the first pixel's mirror position on,
// since every step right moves a mirror position one to the left.
template <typename Pixel>
void blendPiece(const RowRender& render, unsigned char* to, A_long x, A_long local, A_long count,
                tile_detail::AxisSplit row, const BandSample& down,
                tile_detail::AxisSplit mirrorRow, bool inColumnBand) {
    const TileRenderInfo& info = render.info;
    constexpr std::ptrdiff_t kSize = sizeof(Pixel);
    Pixel vertical[kPieceChunk];
    Pixel horizontal[kPieceChunk];
    Pixel corner[kPieceChunk];
    const auto into = [](Pixel* samples) {
        return [samples](const PlaneRun& run) {
            copyRun<Pixel>(reinterpret_cast<unsigned char*>(samples + run.start), run);
        };
    };
    const auto blend = render.lanes == BlendLanes::kAvx512 ? blendChunkAvx512<Pixel>
                       : render.lanes == BlendLanes::kAvx2 ? blendChunkAvx2<Pixel>
                                                           : blendChunkSse2<Pixel>;
    for (A_long done = 0; done < count; done += kPieceChunk) {
        const A_long n = std::min(kPieceChunk, count - done);
        const A_long chunkX = wrappingAdd(x, done);
        const A_long chunkLocal = local + done;
        if (down.inBand) {
            forEachPlaneRun<Pixel>(info, render.source, mirrorRow, chunkX, false, n,
                                   into(vertical));
        }
        ColumnBand columns{};
        if (inColumnBand) {
            const BandSample across =
                bandSample(chunkLocal, info.tileWidth, info.columnBands, info.invBlendWidthX);
            const A_long mirrorX = wrappingAdd(chunkX, across.offset);
            forEachPlaneRun<Pixel>(info, render.source, row, mirrorX, true, n, into(horizontal));
            if (down.inBand) {
                forEachPlaneRun<Pixel>(info, render.source, mirrorRow, mirrorX, true, n,
                                       into(corner));
            }
            const bool nearBand = chunkLocal < info.columnBands.nearEnd;
            columns = {nearBand ? chunkLocal : info.tileWidth - chunkLocal, nearBand ? 1 : -1,
                       info.invBlendWidthX};
        }
        blend({to + std::ptrdiff_t{done} * kSize, horizontal, vertical, corner, n,
               inColumnBand ? &columns : nullptr, down});
    }
}

// One output row of `count` pixels from plane position (x, y) on: each run of the plane row
// copied, then, where the settings blend, the pixels in the bands of the tiles blended.
template <typename Pixel>
void renderRow(const RowRender& render, unsigned char* to, A_long x, A_long y, A_long count) {
    using tile_detail::AxisSplit;
    const TileRenderInfo& info = render.info;
    const AxisSplit row = tile_detail::splitAxis(y, info.rowDivisor);
    if (info.blendEnabled == 0) {
        forEachPlaneRun<Pixel>(info, render.source, row, x, false, count, [&](const PlaneRun& run) {
            copyRun<Pixel>(to + std::ptrdiff_t{run.start} * std::ptrdiff_t{sizeof(Pixel)}, run);
        });
        return;
    }

    const BandSample down =
        bandSample(row.local, info.tileHeight, info.rowBands, info.invBlendWidthY);
    const AxisSplit mirrorRow =
        tile_detail::splitAxis(wrappingAdd(y, down.offset), info.rowDivisor);
    const BandLimits bands = info.columnBands;
    forEachPlaneRun<Pixel>(info, render.source, row, x, false, count, [&](const PlaneRun& run) {
        unsigned char* runStart = to + std::ptrdiff_t{run.start} * std::ptrdiff_t{sizeof(Pixel)};
        copyRun<Pixel>(runStart, run);
        // The run's local columns first .. end - 1 fall into the near band, the middle and
        // the far band, in this order; the near band wins where the two overlap.
        const A_long first = run.local;
        const A_long end = run.local + run.count;
        const A_long middleStart = std::clamp(bands.nearEnd, first, end);
        const A_long farStart = std::clamp(std::max(bands.farStart, bands.nearEnd), first, end);
        const auto blend = [&](A_long from, A_long until, bool inColumnBand) {
            if (from >= until) return;
            blendPiece<Pixel>(
                render, runStart + std::ptrdiff_t{from - first} * std::ptrdiff_t{sizeof(Pixel)},
                wrappingAdd(x, run.start + (from - first)), from, until - from, row, down,
                mirrorRow, inColumnBand);
        };
        blend(first, middleStart, true);
        // The middle of a tile blends only along the horizontal seams.
        if (down.weight != 0.0) blend(middleStart, farStart, false);
        blend(farStart, end, true);
    });
}

// Four rows of one tile row of a layout that turns tiles, without blending. Their runs
// start at the same columns and step alike; where they walk down input columns, they walk
// four neighbouring ones, and copyFourColumns reads each input row once for all four.
template <typename Pixel>
void renderFourPlainRows(const RowRender& render, unsigned char* const to[4], A_long x,
                         tile_detail::AxisSplit row, A_long count) {
    using tile_detail::AxisSplit;
    const TileRenderInfo& info = render.info;
    constexpr std::int64_t kSize = sizeof(Pixel);
    forEachPlaneRun<Pixel>(info, render.source, row, x, false, count, [&](const PlaneRun& run) {
        const AxisSplit column =
            tile_detail::splitAxis(wrappingAdd(x, run.start), info.columnDivisor);
        const unsigned char* firsts[4] = {run.from, nullptr, nullptr, nullptr};
        for (A_long r = 1; r < 4; ++r) {
            TilePoint first;
            TilePoint local;
            tile_detail::mapSplitPosition(info.mode, column, {row.index, row.local + r}, first,
                                          local, info.tileWidth, info.tileHeight);
            firsts[r] = render.source.top + std::int64_t{first.y} * render.source.rowBytes +
                        std::int64_t{first.x} * kSize;
        }
        const std::ptrdiff_t across = firsts[1] - firsts[0];
        const bool neighbouringColumns = (across == kSize || across == -kSize) &&
                                         firsts[2] - firsts[1] == across &&
                                         firsts[3] - firsts[2] == across;
        const std::ptrdiff_t at = std::ptrdiff_t{run.start} * kSize;
        if constexpr (kFourColumnsAtOnce<Pixel>) {
            if (neighbouringColumns && run.step != kSize && run.step != -kSize) {
                unsigned char* const rows[4] = {to[0] + at, to[1] + at, to[2] + at, to[3] + at};
                copyFourColumns<Pixel>(rows, run.from, run.step, across, run.count);
                return;
            }
        }
        for (A_long r = 0; r < 4; ++r) {
            copyRun<Pixel>(to[r] + at, {run.start, run.count, firsts[r], run.step, run.local});
        }
    });
}

}  // namespace

template <typename Pixel>
bool renderRowSpansOn(BlendLanes lanes, const TileRenderInfo& settings,
                      const PixelView<const Pixel>& source, const PixelView<Pixel>& output,
                      const RenderWindow& window) {
    if (!isWellFormed(source) || !isWellFormed(output) || !tilesFitSource(settings, source) ||
        !liesInside(window, output.width, output.height) || !processorHas(lanes)) {
        return false;
    }
    RowRender render{
        settings, {reinterpret_cast<const unsigned char*>(source.topRow), source.rowBytes}, lanes};
    deriveKernelConstants(render.info);
    const A_long count = window.right - window.left;
    if (count == 0) return true;
    const A_long x = wrappingAdd(window.left, render.info.offsetX);
    const auto outputRow = [&](A_long y) {
        return reinterpret_cast<unsigned char*>(output.topRow) + std::int64_t{y} * output.rowBytes +
               std::int64_t{window.left} * std::int64_t{sizeof(Pixel)};
    };
    const bool fourRowsAtOnce = kFourColumnsAtOnce<Pixel> && render.info.blendEnabled == 0 &&
                                needsSquareTiles(render.info.mode);
    for (A_long y = window.top; y < window.bottom;) {
        const A_long planeY = wrappingAdd(y, render.info.offsetY);
        const tile_detail::AxisSplit row = tile_detail::splitAxis(planeY, render.info.rowDivisor);
        if (fourRowsAtOnce && window.bottom - y >= 4 && row.local + 3 < render.info.tileHeight &&
            planeY <= INT32_MAX - 3) {
            unsigned char* const rows[4] = {outputRow(y), outputRow(y + 1), outputRow(y + 2),
                                            outputRow(y + 3)};
            renderFourPlainRows<Pixel>(render, rows, x, row, count);
            y += 4;
            continue;
        }
        renderRow<Pixel>(render, outputRow(y), x, planeY, count);
        ++y;
    }
    return true;
}

template <typename Pixel>
bool renderRowSpans(const TileRenderInfo& settings, const PixelView<const Pixel>& source,
                    const PixelView<Pixel>& output, const RenderWindow& window) {
    // Asked once for the call; only a blend has a use for the answer.
    const BlendLanes lanes = settings.blendEnabled != 0 ? widestBlendLanes() : BlendLanes::kSse2;
    return renderRowSpansOn<Pixel>(lanes, settings, source, output, window);
}

#define PARQUELL_ROW_SPANS(Pixel)                                                                 \
    template bool renderRowSpans<Pixel>(const TileRenderInfo&, const PixelView<const Pixel>&,     \
                                        const PixelView<Pixel>&, const RenderWindow&);            \
    template bool renderRowSpansOn<Pixel>(BlendLanes, const TileRenderInfo&,                      \
                                          const PixelView<const Pixel>&, const PixelView<Pixel>&, \
                                          const RenderWindow&);
PARQUELL_ROW_SPANS(PF_Pixel)
PARQUELL_ROW_SPANS(PF_Pixel16)
PARQUELL_ROW_SPANS(PF_PixelFloat)
PARQUELL_ROW_SPANS(RgbaPixel8)
PARQUELL_ROW_SPANS(RgbaPixel16)
PARQUELL_ROW_SPANS(RgbaPixelFloat)
#undef PARQUELL_ROW_SPANS
