/*
 * Fills a job's window in bands of rows, either through the engine's row renderer or by clearing
 * and copying raw bytes. renderJob picks the number of bands, and each band goes through
 * renderRows, which chooses by render kind and sample depth. The bands share the job, which they
 * only read, and one atomic failure flag; they write separate rows, so they need no lock. Pixel
 * addresses start from the top row and use a signed row step, so bottom-up images must pass
 * through topDownView first.
 */
#include "window_render.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "rgba_pixels.h"

namespace {

// Pixel must match the image's depth: the cast checks nothing, and the switch in renderRows is
// what keeps the two together.
template <typename Pixel>
PixelView<Pixel> viewOf(const TopDownImage& image) {
    return {reinterpret_cast<Pixel*>(image.topRow), image.rowBytes, image.width, image.height};
}

template <typename Pixel>
bool renderTiledRows(const RenderJob& job, const RenderWindow& rows) {
    const TopDownImage& source = job.source;
    const PixelView<const Pixel> sourceView{reinterpret_cast<const Pixel*>(source.topRow),
                                            source.rowBytes, source.width, source.height};
    return renderRowSpans<Pixel>(job.plan.settings, sourceView, viewOf<Pixel>(job.output), rows);
}

unsigned char* pixelAt(const TopDownImage& image, std::int64_t x, std::int64_t y,
                       std::size_t bytes) {
    // With rowBytes -64 and 4-byte pixels, (3, 2) lies at -128 + 12 = -116 bytes from topRow.
    return image.topRow + y * image.rowBytes + x * static_cast<std::int64_t>(bytes);
}

// Each row: the source's pixels where the source lies, transparent black (all bits 0 at
// every depth) elsewhere.
void copyRowsIntoPlace(const RenderJob& job, const RenderWindow& rows) {
    const std::size_t bytes = pixelBytes(job.depth);
    const bool hasSource = job.plan.kind == RenderKind::Untiled;
    for (std::int64_t y = rows.top; y < rows.bottom; ++y) {
        unsigned char* row = pixelAt(job.output, rows.left, y, bytes);
        const auto width = static_cast<std::size_t>(rows.right - rows.left);
        // Clearing the whole row first lets the skips below leave it finished.
        std::memset(row, 0, width * bytes);
        const std::int64_t sourceRow = y - job.plan.sourceTop;
        if (!hasSource || sourceRow < 0 || sourceRow >= job.source.height) continue;
        // With a window of columns 0 to 100, sourceLeft -20 and source width 50, output columns 0
        // to 30 are copied from source column 20 on.
        const std::int64_t left = std::max<std::int64_t>(rows.left, job.plan.sourceLeft);
        const std::int64_t right =
            std::min<std::int64_t>(rows.right, job.plan.sourceLeft + job.source.width);
        // Without this, a negative width would become a huge size_t in memcpy.
        if (left >= right) continue;
        std::memcpy(pixelAt(job.output, left, y, bytes),
                    pixelAt(job.source, left - job.plan.sourceLeft, sourceRow, bytes),
                    static_cast<std::size_t>(right - left) * bytes);
    }
}

bool renderRows(const RenderJob& job, const RenderWindow& rows) {
    if (job.plan.kind != RenderKind::Tiled) {
        copyRowsIntoPlace(job, rows);
        return true;
    }
    switch (job.depth) {
        case SampleDepth::Byte: return renderTiledRows<RgbaPixel8>(job, rows);
        case SampleDepth::Short: return renderTiledRows<RgbaPixel16>(job, rows);
        case SampleDepth::Float: return renderTiledRows<RgbaPixelFloat>(job, rows);
    }
    return false;
}

// A thread's share: rows top + height * index / count up to the next one's.
RenderWindow bandOf(const RenderWindow& window, unsigned int index, unsigned int count) {
    // Neighbouring bands compute their shared edge alike, so no row is lost or drawn twice: 10
    // rows in 3 bands split at 0, 3, 6 and 10.
    const std::int64_t height = std::int64_t{window.bottom} - window.top;
    const auto edge = [&](unsigned int band) {
        return static_cast<A_long>(window.top + height * band / count);
    };
    return {window.left, edge(index), window.right, edge(index + 1)};
}

struct BandedJob {
    const RenderJob* job;
    std::atomic<bool> failed{false};
};

// The window is cut by the count the host passes in, not the one asked for, so it is still covered
// if fewer threads are launched.
void renderBand(unsigned int index, unsigned int count, void* arg) {
    auto& banded = *static_cast<BandedJob*>(arg);
    if (count == 0 || index >= count) return;
    if (!renderRows(*banded.job, bandOf(banded.job->plan.window, index, count))) {
        banded.failed.store(true, std::memory_order_relaxed);
    }
}

// Bands below this many rows cost more to hand out than they save.
constexpr std::int64_t kMinRowsPerBand = 8;

}  // namespace

TopDownImage topDownView(const ImagePixels& image) {
    const A_long width = image.bounds.x2 - image.bounds.x1;
    const A_long height = image.bounds.y2 - image.bounds.y1;
    unsigned char* top = image.data;
    // An empty image keeps its data pointer instead of stepping to a row before it.
    if (height > 0) top += static_cast<std::ptrdiff_t>(height - 1) * image.rowBytes;
    return {top, -image.rowBytes, width, height};
}

bool renderJob(const RenderJob& job, const OfxMultiThreadSuiteV1* threads) {
    const RenderWindow& window = job.plan.window;
    const std::int64_t rows = std::int64_t{window.bottom} - window.top;
    if (rows <= 0 || window.right <= window.left) return true;
    unsigned int cpus = 1;
    if (threads != nullptr && threads->multiThreadNumCPUs(&cpus) != kOfxStatOK) cpus = 1;
    // 100 rows on 16 processors give 12 bands; 5 rows give 0, raised to 1. Without a thread suite
    // cpus stays 1, so the threads pointer is not used below.
    const auto bands = static_cast<unsigned int>(
        std::clamp<std::int64_t>(rows / kMinRowsPerBand, 1, std::max(cpus, 1u)));
    if (bands > 1) {
        BandedJob banded{&job};
        if (threads->multiThread(renderBand, bands, &banded) == kOfxStatOK) {
            return !banded.failed.load(std::memory_order_relaxed);
        }
        // The host could not run the threads: every row again on this one, which writes the
        // same pixels whatever part the host did run.
    }
    return renderRows(job, window);
}
