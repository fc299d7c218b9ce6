// Sets up an effect module loaded by path, prints what it registered and declared, then renders
// a fixed grid of frames and prints one line per frame: the case, the effect's error, the
// output's size and placement, and a digest of its pixels. Built for Linux and for Windows:
// both print the same lines when both modules behave alike. Exits non-zero if any frame fails,
// since every case of the grid is a valid one.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "digest_program.h"
#include "image_digest.h"
#include "pqhost/pqhost.h"
#include "synthetic_input.h"

namespace {

struct InputSize {
    A_long width;
    A_long height;
};
// Odd sizes, a single pixel, a single column and a single row.
constexpr InputSize kInputSizes[] = {{1, 1}, {1, 7}, {9, 1}, {13, 9}, {45, 31}};

constexpr pqhost::Depth kDepths[] = {pqhost::Depth::k8, pqhost::Depth::k16, pqhost::Depth::kFloat};
constexpr pqhost::RenderPath kPaths[] = {pqhost::RenderPath::kClassic, pqhost::RenderPath::kSmart};
constexpr A_long kDownsamples[] = {1, 2};  // full and half resolution

// Every value of the popup, its separator included.
constexpr A_long kFirstTiling = 1;
constexpr A_long kLastTiling = 17;

struct Blend {
    const char* label;
    double fraction;  // "Blend Borders" holds 0 to 1.0, shown as a percentage
};
constexpr Blend kBlends[] = {{"0%", 0.0}, {"37.5%", 0.375}, {"100%", 1.0}};

struct Expansion {
    const char* param;
    A_long pixels;
};
// Odd amounts, so that scaling them to half resolution has to round.
constexpr Expansion kExpansions[] = {
    {"Expand Right", 7}, {"Expand Left", 4}, {"Expand Down", 5}, {"Expand Up", 9}};

PF_ParamIndex requireParam(const pqhost::Effect& effect, const char* name) {
    const auto index = effect.findParam(name);
    if (!index) {
        throw std::runtime_error(std::string("the module defines no parameter \"") + name + "\"");
    }
    return *index;
}

const char* pathName(pqhost::RenderPath path) {
    return path == pqhost::RenderPath::kSmart ? "smart" : "classic";
}

// What registration, global setup and About answered, so that both systems' answers are
// compared too. The About text's line breaks ("\r") are shown escaped.
void printSetup(pqhost::Effect& effect) {
    for (const pqhost::Registration& call : effect.registrations()) {
        std::printf(
            "registration name=\"%s\" match=\"%s\" category=\"%s\" entry=\"%s\" "
            "kind=%08x api=%d.%d reserved=%d url=\"%s\"\n",
            call.name.c_str(), call.match_name.c_str(), call.category.c_str(),
            call.entry_point.c_str(), static_cast<unsigned>(call.kind),
            static_cast<int>(call.api_version_major), static_cast<int>(call.api_version_minor),
            static_cast<int>(call.reserved_info), call.support_url.c_str());
    }
    if (const auto global = effect.globalInfo()) {
        std::printf("global version=%08x out_flags=%08x out_flags2=%08x params=%d\n",
                    static_cast<unsigned>(global->my_version),
                    static_cast<unsigned>(global->out_flags),
                    static_cast<unsigned>(global->out_flags2),
                    static_cast<int>(effect.definitions().size()));
    }
    const pqhost::CommandResult about = effect.about();
    std::string text;
    for (const char c : about.return_msg) {
        text += c == '\r' ? std::string("\\r") : std::string(1, c);
    }
    std::printf("about err=%d text=\"%s\"\n", static_cast<int>(about.err), text.c_str());
}

void printFrame(A_long tiling, const Blend& blend, pqhost::Depth depth, pqhost::RenderPath path,
                A_long downsample, const InputSize& size, const pqhost::FrameResult& frame) {
    const std::uint64_t digest = imageDigest(frame.output);
    std::printf(
        "tiling=%d blend=%s depth=%s path=%s res=1/%d input=%dx%d -> err=%d "
        "output=%dx%d origin=%d,%d fnv1a64=%08x%08x\n",
        static_cast<int>(tiling), blend.label, pqhost::depthName(depth), pathName(path),
        static_cast<int>(downsample), static_cast<int>(size.width), static_cast<int>(size.height),
        static_cast<int>(frame.err), static_cast<int>(frame.output.width()),
        static_cast<int>(frame.output.height()), static_cast<int>(frame.origin.h),
        static_cast<int>(frame.origin.v), static_cast<unsigned>(digest >> 32),
        static_cast<unsigned>(digest & 0xFFFFFFFFu));
}

int renderGrid(const char* modulePath) {
    pqhost::Effect effect(pqhost::Module::load(modulePath));
    if (const PF_Err err = effect.start(); err != PF_Err_NONE) {
        std::fprintf(stderr, "%s: registration or setup failed with error %d\n", modulePath,
                     static_cast<int>(err));
        return 1;
    }
    printSetup(effect);
    for (const Expansion& expansion : kExpansions) {
        effect.setParam(requireParam(effect, expansion.param), expansion.pixels);
    }
    const PF_ParamIndex tilingParam = requireParam(effect, "Tiling");
    const PF_ParamIndex blendParam = requireParam(effect, "Blend Borders");

    int failures = 0;
    for (const InputSize& size : kInputSizes) {
        for (const pqhost::Depth depth : kDepths) {
            const pqhost::Image input = syntheticInput(depth, size.width, size.height);
            for (const pqhost::RenderPath path : kPaths) {
                for (const A_long downsample : kDownsamples) {
                    for (A_long tiling = kFirstTiling; tiling <= kLastTiling; ++tiling) {
                        for (const Blend& blend : kBlends) {
                            effect.setParam(tilingParam, tiling);
                            effect.setParam(blendParam, pqhost::toFixed(blend.fraction));
                            pqhost::FrameOptions options;
                            options.path = path;
                            options.downsample = downsample;
                            const pqhost::FrameResult frame = effect.renderFrame(input, options);
                            printFrame(tiling, blend, depth, path, downsample, size, frame);
                            failures += frame.err != PF_Err_NONE ? 1 : 0;
                        }
                    }
                }
            }
        }
    }
    if (failures != 0) {
        std::fprintf(stderr, "%s: %d frames failed\n", modulePath, failures);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return runDigestProgram(argc, argv, "MODULE", renderGrid); }
