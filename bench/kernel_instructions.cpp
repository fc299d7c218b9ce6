// Instructions per output pixel of the kernels alone, counted by valgrind's callgrind, which
// gives the same count on every run where times do not. Run without arguments, the program
// starts itself under callgrind (collection switched on only inside the three kernels), then
// reads the counts back and prints them: reported, not a target, since a cheaper instruction
// sequence can be the slower one (a multiply and shift has more instructions than a division
// and is faster). The frame is the main benchmark's
// frame scaled down by 4, so the bands cover the same share of it.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <stdlib.h>  // mkdtemp

#include "case_registry.h"
#include "frame_geometry.h"
#include "test_images.h"
#include "tile_kernel.h"
#include "tile_settings.h"

namespace pqbench {
namespace {

constexpr int kScale = 4;
constexpr int kWidth = kInputWidth / kScale;
constexpr int kHeight = kInputHeight / kScale;
constexpr int kOffsetX = kExpandX / kScale;
constexpr int kOffsetY = kExpandY / kScale;
constexpr int kOutWidth = kOutputWidth / kScale;
constexpr int kOutHeight = kOutputHeight / kScale;

// Every mode that reaches the kernel; None is drawn without it.
constexpr TilingMode kModes[] = {
    TILING_REPEAT,      TILING_CHECKER_FLIP_H,  TILING_CHECKER_FLIP_V, TILING_UNFOLD,
    TILING_CHECKER_180, TILING_CHECKER_FLIP_45, TILING_CHECKER_90_CCW, TILING_CHECKER_90_CW,
    TILING_ROSETTE,     TILING_RANDOM,          TILING_TURN_CW,        TILING_TURN_CCW,
    TILING_TWIST,       TILING_SLIDE,           TILING_BRICK};
constexpr int kBlends[] = {0, 100};

std::string caseLabel(TilingMode mode, Depth depth, int blend) {
    return std::string(modeName(mode)) + "/" + depthName(depth) + "/" + std::to_string(blend);
}

template <typename Pixel, typename Kernel>
void runKernel(Kernel kernel, TileRenderInfo info, PixelBuffer& output) {
    void* const refcon = &info;
    for (int y = 0; y < output.height; ++y) {
        auto* row = reinterpret_cast<Pixel*>(output.bytes.data() +
                                             static_cast<std::size_t>(y) * output.rowBytes);
        for (int x = 0; x < output.width; ++x) kernel(refcon, x, y, nullptr, row + x);
    }
}

struct CountCase {
    TilingMode mode;
    Depth depth;
    int blend;
    std::string label;
};

std::vector<CountCase> allCases() {
    std::vector<CountCase> cases;
    for (Depth depth : kAllDepths) {
        for (TilingMode mode : kModes) {
            for (int blend : kBlends) {
                cases.push_back({mode, depth, blend, caseLabel(mode, depth, blend)});
            }
        }
    }
    return cases;
}

// Under callgrind: every case, each followed by a dump labelled with the case.
void countUnderCallgrind() {
    const std::vector<CountCase> cases = allCases();
    std::map<int, PixelBuffer> inputs;
    std::map<int, PixelBuffer> outputs;
    for (const CountCase& c : cases) {
        const int key = static_cast<int>(c.depth);
        if (inputs.count(key) == 0) {
            inputs[key] = makeBuffer(kWidth, kHeight, c.depth);
            fillPseudoRandom(inputs[key], c.depth, 777u);
            outputs[key] = makeBuffer(kOutWidth, kOutHeight, c.depth);
        }
        PixelBuffer& input = inputs[key];
        PixelBuffer& output = outputs[key];
        PF_EffectWorld world{};
        world.data = reinterpret_cast<PF_PixelPtr>(input.bytes.data());
        world.rowbytes = static_cast<A_long>(input.rowBytes);
        world.width = kWidth;
        world.height = kHeight;
        world.extent_hint = {0, 0, kWidth, kHeight};
        const TileRenderInfo info =
            makeTileRenderInfo(c.blend / 100.0, c.mode, world, kOffsetX, kOffsetY);
        CALLGRIND_ZERO_STATS;
        switch (c.depth) {
            case Depth::k8: runKernel<PF_Pixel>(tileKernel8, info, output); break;
            case Depth::k16: runKernel<PF_Pixel16>(tileKernel16, info, output); break;
            case Depth::kFloat: runKernel<PF_PixelFloat>(tileKernelFloat, info, output); break;
        }
        CALLGRIND_DUMP_STATS_AT(c.label.c_str());
    }
}

// Starts this program under callgrind, collecting inside the kernels only, all dumps in one
// file. Returns the file, or an empty path when valgrind could not be run.
std::filesystem::path runCallgrind(const std::filesystem::path& directory) {
    const std::filesystem::path out = directory / "callgrind.out";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        "valgrind --tool=callgrind --toggle-collect='tileKernel*' "
        "--combine-dumps=yes --callgrind-out-file='" +
        out.string() + "' '" + self + "' > '" + (directory / "valgrind.log").string() + "' 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    return out;
}

// Instructions counted for each dump label.
std::map<std::string, long long> readCounts(const std::filesystem::path& file) {
    std::map<std::string, long long> counts;
    std::ifstream in(file);
    const std::string trigger = "desc: Trigger: Client Request: ";
    std::string label;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(trigger, 0) == 0) label = line.substr(trigger.size());
        if (line.rfind("totals: ", 0) == 0 && !label.empty()) {
            counts[label] = std::stoll(line.substr(8));
            label.clear();
        }
    }
    return counts;
}

int printCounts(const std::map<std::string, long long>& counts) {
    const double pixels = double{kOutWidth} * kOutHeight;
    std::cout << "Kernel instructions per output pixel (callgrind), output " << kOutWidth << " x "
              << kOutHeight << " from an input of " << kWidth << " x " << kHeight
              << ", blend 0% and 100%.\n\n"
              << "| mode | depth | blend 0% | blend 100% |\n"
              << "|---|---|---|---|\n";
    for (Depth depth : kAllDepths) {
        for (TilingMode mode : kModes) {
            const auto plain = counts.find(caseLabel(mode, depth, 0));
            const auto blended = counts.find(caseLabel(mode, depth, 100));
            if (plain == counts.end() || blended == counts.end()) {
                std::cerr << "no count for " << caseLabel(mode, depth, 0) << "\n";
                return 1;
            }
            char row[160];
            std::snprintf(row, sizeof row, "| %s | %s | %.1f | %.1f |\n", modeName(mode),
                          depthName(depth), static_cast<double>(plain->second) / pixels,
                          static_cast<double>(blended->second) / pixels);
            std::cout << row;
        }
    }
    return 0;
}

}  // namespace
}  // namespace pqbench

int main() {
    if (RUNNING_ON_VALGRIND) {
        pqbench::countUnderCallgrind();
        return 0;
    }
    char pattern[] = "/tmp/parquell-callgrind-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path directory = pattern;
    const std::filesystem::path file = pqbench::runCallgrind(directory);
    if (file.empty()) {
        std::cerr << "callgrind failed; its log is in " << directory.string() << "\n";
        return 1;
    }
    const int status = pqbench::printCounts(pqbench::readCounts(file));
    std::filesystem::remove_all(directory);
    return status;
}
