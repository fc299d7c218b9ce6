/*
 * Keeps one process-wide list of timed cases and gives each case the name it is reported under. A
 * caller starts from makeCase, sets the mode, blend or border its kind needs, and passes the
 * result to registerCase, which derives the name, hands the body to Google Benchmark and appends
 * the case. The results table later walks the same list and finds times by name, so a field
 * changed after registration would reach neither. The remaining functions turn depths, modes and
 * borders into text, sizes and OpenCV constants.
 */
#include "case_registry.h"

#include <opencv2/core.hpp>

#include <thread>

namespace pqbench {
namespace {

std::vector<CaseInfo>& cases() {
    static std::vector<CaseInfo> all;
    return all;
}

// The name is the key that times are stored under, so it must differ wherever two cases differ.
// The effect in Repeat at 50%, 16 bits and 8 threads becomes "effect/Repeat/b50/16/t8". The blend
// is cut to a whole percent.
std::string caseName(const CaseInfo& info) {
    std::string depth = depthName(info.depth);
    std::string threads = "/t" + std::to_string(info.threads);
    std::string blend = "/b" + std::to_string(static_cast<int>(info.blendPercent));
    switch (info.kind) {
        case CaseKind::kMemset: return "memset/" + depth + threads;
        case CaseKind::kBorder:
            return std::string("copyMakeBorder/") + borderName(info.border) + "/" + depth + threads;
        case CaseKind::kHostFloor: return "floor/" + depth + threads;
        case CaseKind::kEffect:
            return std::string(info.baseline ? "baseline/" : "effect/") + modeName(info.mode) +
                   blend + "/" + depth + threads;
        // The sizes of one growth series differ in nothing else, so the pixel count has to be in
        // the name.
        case CaseKind::kGrowth:
            return std::string("growth/") + modeName(info.mode) + blend + "/" + depth + threads +
                   "/" + std::to_string(info.outputPixels) + "px";
        case CaseKind::kRowSpans:
            return std::string("rows/") + modeName(info.mode) + blend + "/" + depth + threads;
        case CaseKind::kOpenCl:
            return std::string("opencl/") + modeName(info.mode) + blend + "/" + depth + threads;
    }
    return "unknown";
}

}  // namespace

CaseInfo makeCase(CaseKind kind, Depth depth, int threads, std::int64_t outputPixels) {
    CaseInfo info;
    info.kind = kind;
    info.depth = depth;
    info.threads = threads;
    info.outputPixels = outputPixels;
    return info;
}

// Work done on pool threads is missing from the calling thread's CPU time, hence real time. The
// name is set before the case is stored, as lookups need it.
void registerCase(CaseInfo info, CaseBody body) {
    info.name = caseName(info);
    benchmark::RegisterBenchmark(info.name.c_str(), std::move(body))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    cases().push_back(std::move(info));
}

const std::vector<CaseInfo>& registeredCases() { return cases(); }

int allThreads() {
    // hardware_concurrency may return 0 when the count is unknown; the case then runs on one
    // thread.
    static const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return threads;
}

const char* depthName(Depth depth) {
    switch (depth) {
        case Depth::k8: return "8";
        case Depth::k16: return "16";
        case Depth::kFloat: return "float";
    }
    return "?";
}

std::size_t pixelBytes(Depth depth) {
    switch (depth) {
        case Depth::k8: return 4;
        case Depth::k16: return 8;
        case Depth::kFloat: return 16;
    }
    return 0;
}

const char* modeName(TilingMode mode) {
    switch (mode) {
        case TILING_REPEAT: return "Repeat";
        case TILING_CHECKER_FLIP_H: return "CheckerFlipH";
        case TILING_CHECKER_FLIP_V: return "CheckerFlipV";
        case TILING_UNFOLD: return "Unfold";
        case TILING_CHECKER_180: return "Checker180";
        case TILING_CHECKER_FLIP_45: return "CheckerFlip45";
        case TILING_CHECKER_90_CCW: return "Checker90CCW";
        case TILING_CHECKER_90_CW: return "Checker90CW";
        case TILING_ROSETTE: return "Rosette";
        case TILING_RANDOM: return "Random";
        case TILING_NONE: return "None";
        case TILING_SEPARATOR: return "Separator";
        case TILING_TURN_CW: return "TurnCW";
        case TILING_TURN_CCW: return "TurnCCW";
        case TILING_TWIST: return "Twist";
        case TILING_SLIDE: return "Slide";
        case TILING_BRICK: return "Brick";
        default: return "Other";
    }
}

const char* borderName(int border) {
    switch (border) {
        case cv::BORDER_WRAP: return "WRAP";
        case cv::BORDER_REFLECT: return "REFLECT";
        case cv::BORDER_REPLICATE: return "REPLICATE";
        default: return "?";
    }
}

// Callers test for a result of at least 0, which each OpenCV border constant satisfies.
int matchingBorder(TilingMode mode) {
    switch (mode) {
        case TILING_REPEAT: return cv::BORDER_WRAP;      // abcd|abcd|abcd
        case TILING_UNFOLD: return cv::BORDER_REFLECT;   // dcba|abcd|dcba
        case TILING_SLIDE: return cv::BORDER_REPLICATE;  // aaaa|abcd|dddd
        default: return -1;
    }
}

}  // namespace pqbench
