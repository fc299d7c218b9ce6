/*
 * Collects one time per case while Google Benchmark runs, then prints the tables and the verdicts
 * on the speed targets. ReportRuns files medians and errors under the registered name; everything
 * printed later starts from the list of registered cases and looks its times up by that name. A
 * time that is absent stays an empty optional all the way, ending as a dash or as "not measured"
 * rather than as a zero. Printing therefore has to wait until the benchmarks have run, and the
 * list of cases must not grow while it happens, as pointers into it are held.
 */
#include "results_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include <opencv2/core.hpp>

namespace pqbench {
namespace {

std::string withDecimals(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A missing time, or an anchor of zero that cannot be divided by, gives a dash. A case of 3 ms
// over an anchor of 2 ms gives "1.50".
std::string ratio(std::optional<double> ms, std::optional<double> anchorMs) {
    if (!ms || !anchorMs || *anchorMs <= 0) return "-";
    return withDecimals(*ms / *anchorMs, 2);
}

// Depth and threads are left out because the tables have columns for them; the verdicts append
// them themselves.
std::string caseLabel(const CaseInfo& info) {
    switch (info.kind) {
        case CaseKind::kMemset: return "memset";
        case CaseKind::kBorder: return std::string("copyMakeBorder ") + borderName(info.border);
        case CaseKind::kHostFloor: return "host floor (constant kernel)";
        case CaseKind::kEffect:
        case CaseKind::kGrowth:
            return std::string(modeName(info.mode)) + ", blend " +
                   withDecimals(info.blendPercent, 0) + "%";
        case CaseKind::kRowSpans:
            return std::string("rows: ") + modeName(info.mode) + ", blend " +
                   withDecimals(info.blendPercent, 0) + "%";
        case CaseKind::kOpenCl:
            return std::string("OpenCL: ") + modeName(info.mode) + ", blend " +
                   withDecimals(info.blendPercent, 0) + "%";
    }
    return "?";
}

// Decided by kind and not by pixel count, so a growth case is kept out of the main table and of
// find() whatever its size.
bool isFullHd(const CaseInfo& info) { return info.kind != CaseKind::kGrowth; }

// The row renderer's peer: the matching border, and the plain wrap for the modes that have
// none, which are held to a multiple of it.
int rowSpanPeer(TilingMode mode) {
    const int border = matchingBorder(mode);
    return border >= 0 ? border : cv::BORDER_WRAP;
}

// One comparison with a target. An empty `value` means that the case or its anchor has no time,
// which counts neither as met nor as failed.
struct Verdict {
    std::string what;
    std::optional<double> value;
    double limit;
    bool strict;  // the value must be below the limit, not merely at most
};

// Unmeasured verdicts stay in the total: of 45 with 40 met, 3 unmeasured and 2 failed, the line
// reads "40 of 45 met (3 not measured)" and two lines follow. The comparison uses the unrounded
// value, so 3.004 against a limit of 3 fails although it is printed as 3.00.
void printVerdicts(std::ostream& out, const std::string& title, const std::vector<Verdict>& all) {
    int met = 0;
    int missing = 0;
    std::vector<const Verdict*> failed;
    for (const Verdict& v : all) {
        if (!v.value) {
            ++missing;
        } else if (v.strict ? *v.value < v.limit : *v.value <= v.limit) {
            ++met;
        } else {
            failed.push_back(&v);
        }
    }
    out << "- " << title << ": " << met << " of " << all.size() << " met";
    if (missing > 0) out << " (" << missing << " not measured)";
    out << "\n";
    for (const Verdict* v : failed) {
        out << "  - NOT MET: " << v->what << ": " << withDecimals(*v->value, 2) << " (limit "
            << (v->strict ? "below " : "") << withDecimals(v->limit, 2) << ")\n";
    }
}

}  // namespace

// Google Benchmark runs nothing if this returns false.
bool ResultsTable::ReportContext(const Context&) { return true; }

void ResultsTable::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // The bare registered name, without the "/real_time" suffix that real-time cases get in
        // the full name, so that it equals CaseInfo::name.
        const std::string& name = run.run_name.function_name;
        if (run.error_occurred) {
            errors_[name] = run.error_message;
            std::cerr << name << ": error: " << run.error_message << "\n";
            continue;
        }
        // With repetitions, only the median counts, and the other aggregates and individual runs
        // are dropped. With a single repetition there are no aggregates, so that one run stands in
        // for the median.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (!median && !single) continue;
        // The adjusted time is per iteration in the case's own unit. Dividing by the unit's
        // multiplier gives seconds, then 1e3 gives milliseconds: 12.5 in milliseconds becomes
        // 0.0125 s and 12.5 again, and another unit would convert correctly too.
        const double ms =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        medianMs_[name] = ms;
        repetitions_ = std::max(repetitions_, static_cast<int>(run.repetitions));
        std::cerr << name << ": " << withDecimals(ms, 2) << " ms\n";
    }
}

std::optional<double> ResultsTable::medianMs(const std::string& name) const {
    const auto it = medianMs_.find(name);
    if (it == medianMs_.end()) return std::nullopt;
    return it->second;
}

// Each field has to match, including those that the kind does not use: a border case is found with
// mode 0 and blend 0 because makeCase leaves them so. Blends are compared exactly, which works
// because they are set as whole percentages and not computed. The first match decides, even if it
// has no time.
std::optional<double> ResultsTable::find(CaseKind kind, Depth depth, int threads, TilingMode mode,
                                         double blend, int border, bool baseline) const {
    for (const CaseInfo& info : registeredCases()) {
        if (info.kind == kind && info.depth == depth && info.threads == threads &&
            info.mode == mode && info.blendPercent == blend && info.border == border &&
            info.baseline == baseline && isFullHd(info)) {
            return medianMs(info.name);
        }
    }
    return std::nullopt;
}

// Needs a measured baseline case, not just a registered one, so a filter that leaves them all out
// also leaves out their columns.
bool ResultsTable::hasBaseline() const {
    for (const CaseInfo& info : registeredCases()) {
        if (info.baseline && medianMs(info.name)) return true;
    }
    return false;
}

void ResultsTable::print(std::ostream& out) const {
    printMainTable(out);
    printGrowthTable(out);
    printTargets(out);
}

void ResultsTable::printMainTable(std::ostream& out) const {
    out << "Median wall time of " << std::max(repetitions_, 1)
        << " repetitions; ratios are this case's time over the anchor's (below 1: faster).\n"
        << "Threads: 1 or all " << allThreads() << ". Ratio to memset and to the host floor at "
        << "the same depth and threads; to copyMakeBorder (one thread) of the matching border.\n"
        << "Rows: the engine's row renderer with RGBA pixels, no host; against copyMakeBorder "
        << "BORDER_WRAP where no border matches, and x module: over the effect's same case.\n";
    const bool baseline = hasBaseline();
    if (baseline) {
        out << "Baseline: the same case with the baseline module, in the same run; its ratio to "
               "the floor, and this case's time over the baseline's.\n";
    }
    out << "\n| case | depth | threads | median ms | MP/s | x memset | x floor | x copyMakeBorder |"
        << " x module |" << (baseline ? " baseline ms | baseline x floor | x baseline |\n" : "\n")
        << "|---|---|---|---|---|---|---|---|---|" << (baseline ? "---|---|---|\n" : "\n");
    for (Depth depth : kAllDepths) {
        for (const CaseInfo& info : registeredCases()) {
            // A baseline case gets no row of its own; its time appears in the extra columns of the
            // effect case it belongs to.
            if (info.depth != depth || !isFullHd(info) || info.baseline) continue;
            const std::optional<double> ms = medianMs(info.name);
            const auto error = errors_.find(info.name);
            // A case that failed has no time either but keeps its row, so that the error shows.
            if (!ms && error == errors_.end()) continue;  // not run (filtered out)
            std::string memsetRatio = "-";
            std::string floorRatio = "-";
            std::string borderRatio = "-";
            std::string moduleRatio = "-";
            if (info.kind != CaseKind::kMemset) {
                memsetRatio = ratio(ms, find(CaseKind::kMemset, depth, info.threads));
            }
            if (info.kind == CaseKind::kEffect) {
                floorRatio = ratio(ms, find(CaseKind::kHostFloor, depth, info.threads));
                const int border = matchingBorder(info.mode);
                // copyMakeBorder only copies, so blended cases are not set against it. The anchor
                // is its one-thread time even when the effect ran on all threads.
                if (border >= 0 && info.blendPercent == 0) {
                    borderRatio = ratio(ms, find(CaseKind::kBorder, depth, 1, 0, 0, border));
                }
            }
            if (info.kind == CaseKind::kRowSpans) {
                if (info.blendPercent == 0) {
                    borderRatio =
                        ratio(ms, find(CaseKind::kBorder, depth, 1, 0, 0, rowSpanPeer(info.mode)));
                }
                // The effect case with the same depth, threads, mode and blend: below 1, the row
                // renderer alone is faster than the whole module.
                moduleRatio = ratio(
                    ms, find(CaseKind::kEffect, depth, info.threads, info.mode, info.blendPercent));
            }
            std::string median = ms ? withDecimals(*ms, 2) : "-";
            // An error replaces the median even when one was recorded.
            if (error != errors_.end()) median = "error: " + error->second;
            // Pixels over milliseconds times 1e3 is megapixels per second: 8294400 pixels in 10 ms
            // give 829.
            const std::string rate =
                ms ? withDecimals(static_cast<double>(info.outputPixels) / (*ms * 1e3), 0) : "-";
            out << "| " << caseLabel(info) << " | " << depthName(depth) << " | " << info.threads
                << " | " << median << " | " << rate << " | " << memsetRatio << " | " << floorRatio
                << " | " << borderRatio << " | " << moduleRatio << " |";
            if (baseline) {
                // The -1 is the border value of a case without a border; it has to be spelled out
                // to reach the last argument.
                const std::optional<double> baselineMs = find(
                    CaseKind::kEffect, depth, info.threads, info.mode, info.blendPercent, -1, true);
                // The kind is tested as well, because a row-renderer case with the same mode and
                // blend would find this baseline too.
                if (info.kind == CaseKind::kEffect && baselineMs) {
                    out << ' ' << withDecimals(*baselineMs, 2) << " | "
                        << ratio(baselineMs, find(CaseKind::kHostFloor, depth, info.threads))
                        << " | " << ratio(ms, baselineMs) << " |";
                } else {
                    // Must fill as many cells as the branch above and the header, or the row
                    // breaks the table.
                    out << " - | - | - |";
                }
            }
            out << "\n";
        }
    }
    out << "\n";
}

void ResultsTable::printGrowthTable(std::ostream& out) const {
    std::vector<const CaseInfo*> growth;
    for (const CaseInfo& info : registeredCases()) {
        // Only measured cases are kept, which is what lets the loop below dereference their times
        // unchecked.
        if (info.kind == CaseKind::kGrowth && medianMs(info.name)) growth.push_back(&info);
    }
    if (growth.empty()) return;
    out << "Cost growth: the same case at growing outputs; ns per output pixel and its ratio to "
           "the smallest output's.\n\n"
        << "| case | depth | threads | output MP | median ms | ns/pixel | x smallest |\n"
        << "|---|---|---|---|---|---|---|\n";
    for (const CaseInfo* info : growth) {
        const double ms = *medianMs(info->name);
        const double megapixels = static_cast<double>(info->outputPixels) / 1e6;
        out << "| " << caseLabel(*info) << " | " << depthName(info->depth) << " | " << info->threads
            << " | " << withDecimals(megapixels, 1) << " | " << withDecimals(ms, 2) << " | "
            << withDecimals(*nsPerPixel(*info), 3) << " | "
            << ratio(nsPerPixel(*info), nsPerPixel(*smallestOfSeries(*info))) << " |\n";
    }
    out << "\n";
}

std::optional<double> ResultsTable::nsPerPixel(const CaseInfo& info) const {
    const std::optional<double> ms = medianMs(info.name);
    if (!ms) return std::nullopt;
    // Milliseconds times 1e6 are nanoseconds: 10 ms for 8294400 pixels is about 1.206 ns per
    // pixel.
    return *ms * 1e6 / static_cast<double>(info.outputPixels);
}

// A series is the set of cases equal in kind, mode, blend, depth and threads. The search starts
// from `info` itself, so the result is never null, and a smaller case replaces it only if it has a
// time: with the 1 megapixel case filtered out, the 4 megapixel case becomes the reference.
const CaseInfo* ResultsTable::smallestOfSeries(const CaseInfo& info) const {
    const CaseInfo* smallest = &info;
    for (const CaseInfo& other : registeredCases()) {
        if (other.kind == info.kind && other.mode == info.mode &&
            other.blendPercent == info.blendPercent && other.depth == info.depth &&
            other.threads == info.threads && other.outputPixels < smallest->outputPixels &&
            medianMs(other.name)) {
            smallest = &other;
        }
    }
    return smallest;
}

// Sorts the cases into one list per target, then prints the lists. A case can enter several lists,
// each with its own anchor and limit, and a missing time still adds a verdict so that the gap is
// counted.
void ResultsTable::printTargets(std::ostream& out) const {
    const int all = allThreads();
    std::vector<Verdict> peer;
    std::vector<Verdict> floorOneThread;
    std::vector<Verdict> floorAllThreads;
    std::vector<Verdict> blendedFloor;
    std::vector<Verdict> blend;
    std::vector<Verdict> growth;
    std::vector<Verdict> rowPeer;
    std::vector<Verdict> rowEveryMode;
    std::vector<Verdict> rowBlend;
    std::vector<Verdict> rowBlendAllThreads;
    std::vector<Verdict> rowMemset;
    for (const CaseInfo& info : registeredCases()) {
        // The targets judge the module under test, not the build it is compared with.
        if (info.baseline) continue;
        if (info.kind == CaseKind::kRowSpans) {
            const std::optional<double> ms = medianMs(info.name);
            const std::string what = caseLabel(info) + ", " + depthName(info.depth) + ", " +
                                     std::to_string(info.threads) + " threads";
            // Empty if either time is missing, which printVerdicts then counts as not measured.
            const auto over = [&](std::optional<double> anchorMs) {
                return ms && anchorMs ? std::optional(*ms / *anchorMs) : std::nullopt;
            };
            const int border = rowSpanPeer(info.mode);
            const std::optional<double> peerMs =
                find(CaseKind::kBorder, info.depth, 1, 0, 0, border);
            if (info.threads == 1 && info.blendPercent == 0) {
                const std::string peerWhat = what + " / copyMakeBorder " + borderName(border);
                // A mode with a matching border is held to both limits. Repeat at 1.2 times
                // BORDER_WRAP fails the limit of 1 here and passes the limit of 3 below.
                if (matchingBorder(info.mode) >= 0) {
                    rowPeer.push_back({peerWhat, over(peerMs), 1.0, false});
                }
                rowEveryMode.push_back({peerWhat, over(peerMs), 3.0, false});
            }
            if (info.blendPercent == 100) {
                // Blending is arithmetic, which every thread adds to; a copy is held by memory.
                const std::optional<double> plainMs =
                    find(CaseKind::kRowSpans, info.depth, info.threads, info.mode, 0);
                (info.threads == 1 ? rowBlend : rowBlendAllThreads)
                    .push_back({what + " / blend 0%", over(plainMs), info.threads == 1 ? 6.0 : 3.0,
                                false});
            }
            if (info.threads == all && info.mode == TILING_REPEAT && info.blendPercent == 0) {
                rowMemset.push_back({what + " / memset",
                                     over(find(CaseKind::kMemset, info.depth, all)), 2.0, false});
            }
            // The row renderer has its own targets; what follows concerns the effect and the
            // growth cases.
            continue;
        }
        // Compares with the host floor at the same depth and thread count, so only the limit
        // varies between the targets that use it.
        const auto overFloor = [&](double limit) {
            const std::optional<double> ms = medianMs(info.name);
            const std::optional<double> floorMs =
                find(CaseKind::kHostFloor, info.depth, info.threads);
            return Verdict{caseLabel(info) + ", " + depthName(info.depth) + ", " +
                               std::to_string(info.threads) + " threads / host floor",
                           ms && floorMs ? std::optional(*ms / *floorMs) : std::nullopt, limit,
                           false};
        };
        if (info.kind == CaseKind::kEffect && info.blendPercent == 0) {
            if (info.threads == 1) floorOneThread.push_back(overFloor(1.3));
            // Not an else: where the machine has one hardware thread, both conditions hold and the
            // case belongs in both lists.
            if (info.threads == all) floorAllThreads.push_back(overFloor(1.5));
        }
        if (info.kind == CaseKind::kEffect && info.blendPercent == 100 && info.threads == 1) {
            blendedFloor.push_back(overFloor(4.0));
        }
        if (info.kind == CaseKind::kEffect && info.threads == all && info.blendPercent == 0) {
            const std::optional<double> ms = medianMs(info.name);
            const std::string what = caseLabel(info) + ", " + depthName(info.depth);
            const int border = matchingBorder(info.mode);
            if (border >= 0) {
                const std::optional<double> peerMs =
                    find(CaseKind::kBorder, info.depth, 1, 0, 0, border);
                // At 8 bits a ratio of up to and including 1.5 passes. At the other depths it has
                // to be below 1, so a tie at exactly 1.0 fails.
                const bool eightBit = info.depth == Depth::k8;
                peer.push_back({what + " / copyMakeBorder " + borderName(border),
                                ms && peerMs ? std::optional(*ms / *peerMs) : std::nullopt,
                                eightBit ? 1.5 : 1.0, !eightBit});
            }
        }
        // Covers both thread counts, each against its own unblended time. Cases at 50% get no
        // verdict.
        if (info.kind == CaseKind::kEffect && info.blendPercent == 100) {
            const std::optional<double> ms = medianMs(info.name);
            const std::optional<double> plainMs =
                find(CaseKind::kEffect, info.depth, info.threads, info.mode, 0);
            blend.push_back({caseLabel(info) + ", " + depthName(info.depth) + ", " +
                                 std::to_string(info.threads) + " threads / blend 0%",
                             ms && plainMs ? std::optional(*ms / *plainMs) : std::nullopt, 3.0,
                             false});
        }
        // The smallest case is left out because its ratio to itself is 1. If nothing in a series
        // was measured, each case counts as its own smallest, so the series adds no verdicts at
        // all.
        if (info.kind == CaseKind::kGrowth && smallestOfSeries(info) != &info) {
            const std::optional<double> ns = nsPerPixel(info);
            const std::optional<double> smallestNs = nsPerPixel(*smallestOfSeries(info));
            growth.push_back({caseLabel(info) + ", " + depthName(info.depth) + ", " +
                                  withDecimals(static_cast<double>(info.outputPixels) / 1e6, 0) +
                                  " MP / smallest",
                              ns && smallestNs ? std::optional(*ns / *smallestNs) : std::nullopt,
                              1.3, false});
        }
    }
    // The titles below repeat the limits as plain text, so a limit changed above has to be changed
    // here too.
    out << "Targets (all threads unless said):\n\n";
    printVerdicts(out,
                  "Repeat, Unfold, Slide at blend 0 against copyMakeBorder (below 1 at 16 "
                  "bits and float, at most 1.5 at 8 bits)",
                  peer);
    printVerdicts(out, "every mode at blend 0 within 1.3 x the host floor on one thread",
                  floorOneThread);
    printVerdicts(out, "every mode at blend 0 within 1.5 x the host floor on all threads",
                  floorAllThreads);
    printVerdicts(out, "every blending mode at blend 100% within 4 x the host floor on one thread",
                  blendedFloor);
    printVerdicts(out, "blend 100% within 3 x the same mode at blend 0", blend);
    printVerdicts(out, "time per pixel within 1.3 x from the smallest to the largest output",
                  growth);
    printVerdicts(out,
                  "rows, one thread: Repeat, Unfold, Slide at blend 0 at most copyMakeBorder's "
                  "time with the matching border",
                  rowPeer);
    printVerdicts(out,
                  "rows, one thread: every mode at blend 0 within 3 x copyMakeBorder (the "
                  "matching border, else BORDER_WRAP)",
                  rowEveryMode);
    printVerdicts(out, "rows, one thread: blend 100% within 6 x the same mode at blend 0",
                  rowBlend);
    printVerdicts(out, "rows, all threads: blend 100% within 3 x the same mode at blend 0",
                  rowBlendAllThreads);
    printVerdicts(out, "rows, all threads: Repeat at blend 0 within 2 x memset on all threads",
                  rowMemset);
    out << "\n";
}

}  // namespace pqbench
