// The three iterate suites: the kernel is called once for every pixel of the area, rows
// handed out in small chunks from a shared counter to the threads of the Effect's pool.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "callback_guard.h"
#include "command_state.h"
#include "host_suites.h"
#include "rects.h"
#include "world_pixels.h"

namespace pqhost::detail {

namespace {

constexpr A_long kPixelsPerChunk = 4096;

template <class Pixel>
using PixelFunc = PF_Err (*)(void* refcon, A_long x, A_long y, Pixel* in, Pixel* out);

// One job is shared by all threads of a call. It lives on the caller's stack and refers to the
// command's progress function, so no thread may still be in run once iterate returns.
template <class Pixel>
struct IterateJob {
    const PF_EffectWorld* src;  // null: the kernel gets no source pixel
    const PF_EffectWorld* dst;
    PF_Rect area;
    void* refcon;
    PixelFunc<Pixel> kernel;
    A_long chunkRows;
    const std::function<void(A_long, A_long)>& progress;  // empty: nobody listens
    A_long progressBase;
    A_long progressFinal;
    // Written while the kernels run: kept off the cache line that every pixel reads.
    alignas(64) std::atomic<A_long> nextRow{0};
    alignas(64) std::atomic<bool> stop{false};
    std::atomic<PF_Err> firstError{PF_Err_NONE};
    std::mutex progressMutex;
    A_long rowsDone = 0;  // under progressMutex, so that reports come in order

    // Called once for each finished chunk. The listener runs under the lock, so reports never
    // overlap and the values follow the rows done: from base 100 to final 300, 10 of 50 rows give
    // 100 + 200 * 10 / 50 = 140. The division relies on iterate having turned away empty areas.
    void reportRows(A_long rows) {
        if (!progress) {
            return;
        }
        const std::lock_guard lock(progressMutex);
        rowsDone += rows;
        const std::int64_t span = std::int64_t{progressFinal} - progressBase;
        const std::int64_t all = area.bottom - area.top;
        progress(static_cast<A_long>(progressBase + span * rowsDone / all), progressFinal);
    }

    // The exchange succeeds only while no error is stored, so the first one is what the effect
    // gets back. The flag merely asks the others to stop and carries no data, hence the relaxed
    // order.
    void fail(PF_Err err) {
        PF_Err none = PF_Err_NONE;
        firstError.compare_exchange_strong(none, err);
        stop.store(true, std::memory_order_relaxed);
    }

    // Both pointers start at the same x and y and advance together, each in its own world, so the
    // worlds may differ in size and rowbytes. Returns false once the error has been recorded.
    bool runRow(A_long y) {
        constexpr Depth depth = depthOf<Pixel>();
        auto* out = reinterpret_cast<Pixel*>(pixelAddress(*dst, depth, area.left, y));
        Pixel* in = src != nullptr
                        ? reinterpret_cast<Pixel*>(pixelAddress(*src, depth, area.left, y))
                        : nullptr;
        // Locals, not members: after each call through the kernel pointer the members would
        // have to be read again, from a line that other threads' row counter disturbs.
        const PixelFunc<Pixel> pixelFunction = kernel;
        void* const settings = refcon;
        for (A_long x = area.left; x < area.right; ++x) {
            const PF_Err err = pixelFunction(settings, x, y, in, out);
            if (err != PF_Err_NONE) {
                fail(err);
                return false;
            }
            ++out;
            if (in != nullptr) {
                ++in;
            }
        }
        return true;
    }

    // An exception from the kernel or the progress function must not leave a pool thread, so it
    // becomes an error of the job.
    void run() noexcept {
        const A_long rows = area.bottom - area.top;
        try {
            for (;;) {
                // Each thread claims rows nobody else has, counted from 0 and not from area.top.
                // With 5 rows in chunks of 2 the claims start at 0, 2 and 4, the last one is cut
                // to a single row, and later claims find nothing.
                const A_long first = nextRow.fetch_add(chunkRows);
                if (first >= rows) {
                    return;
                }
                const A_long last = std::min(rows, first + chunkRows);
                for (A_long r = first; r < last; ++r) {
                    // Checked before every row, so after an error the other threads still finish
                    // the row they are in. A chunk broken off this way is not reported as
                    // progress.
                    if (stop.load(std::memory_order_relaxed) || !runRow(area.top + r)) {
                        return;
                    }
                }
                reportRows(last - first);
            }
        } catch (...) {
            fail(PF_Err_INTERNAL_STRUCT_DAMAGED);
        }
    }
};

template <class Pixel>
PF_Err iterate(PF_InData* in_data, A_long progress_base, A_long progress_final, PF_EffectWorld* src,
               const PF_Rect* area, void* refcon, PixelFunc<Pixel> pix_fn, PF_EffectWorld* dst) {
    return guarded([&]() -> PF_Err {
        CommandState* state = currentCommand();
        if (state == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        constexpr Depth depth = depthOf<Pixel>();
        // Logged before the arguments are checked, so that refused calls appear in the log too,
        // with their error.
        IterateCall& call = state->log.iterations.emplace_back();
        call.suite_depth = depth;
        call.progress_base = progress_base;
        call.progress_final = progress_final;
        call.had_source = src != nullptr;
        if (area != nullptr) {
            call.area = *area;
        }
        if (in_data == nullptr || in_data->effect_ref != state->ref() || pix_fn == nullptr) {
            return call.err = PF_Err_BAD_CALLBACK_PARAM;
        }
        const WorldEntry* to = state->findWorld(dst);
        const WorldEntry* from = src != nullptr ? state->findWorld(src) : nullptr;
        // Both worlds must be known to the command and have the suite's depth, as the kernel would
        // otherwise step through the pixels at the wrong size.
        if (to == nullptr || to->depth != depth ||
            (src != nullptr && (from == nullptr || from->depth != depth))) {
            return call.err = PF_Err_BAD_CALLBACK_PARAM;
        }
        // Without an area the destination's whole rectangle is used, and a source must then
        // contain that as well.
        const PF_Rect rect = area != nullptr ? *area : wholeRect(to->world);
        if (!insideWorld(rect, to->world) || (from != nullptr && !insideWorld(rect, from->world))) {
            return call.err = PF_Err_BAD_CALLBACK_PARAM;
        }
        // Comes after the checks, so a malformed call gets its own error and not the injected one.
        if (state->faults().iterate_error != PF_Err_NONE) {
            return call.err = state->faults().iterate_error;
        }
        // Nothing to do is a success. It also keeps a width of zero away from the division below.
        if (isEmpty(rect)) {
            call.threads = 0;
            return PF_Err_NONE;
        }
        // Rows per chunk come from the area's width: 1920 pixels give 4096 / 1920 = 2 rows, and
        // 5000 pixels give 0, raised to 1 so that the counter advances.
        IterateJob<Pixel> job{from != nullptr ? &from->world : nullptr,
                              &to->world,
                              rect,
                              refcon,
                              pix_fn,
                              std::max(A_long{1}, kPixelsPerChunk / (rect.right - rect.left)),
                              state->options.progress,
                              progress_base,
                              progress_final};
        const A_long rows = rect.bottom - rect.top;
        // More threads than rows would find nothing to claim.
        const unsigned threads = std::min(state->iterateThreads(), static_cast<unsigned>(rows));
        call.threads = threads;
        state->pool.run(threads, [&job] { job.run(); });
        return call.err = job.firstError.load();
    });
}

}  // namespace

const PF_Iterate8Suite1 kIterate8Suite{.iterate = &iterate<PF_Pixel>};
const PF_iterate16Suite1 kIterate16Suite{.iterate = &iterate<PF_Pixel16>};
const PF_iterateFloatSuite1 kIterateFloatSuite{.iterate = &iterate<PF_PixelFloat>};

}  // namespace pqhost::detail
