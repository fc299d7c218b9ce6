// Rendering allocates nothing in the effect: frames of every depth, on both render paths,
// tiled with and without blending and untiled, through the loaded module and our host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "param_index.h"
#include "pqhost/pqhost.h"
#include "tiling_mode.h"

namespace {

struct FrameCase {
    pqhost::Depth depth;
    pqhost::RenderPath path;
    TilingMode mode;
    double blend;  // fraction of "Blend Borders"
};

// GoogleTest accepts only letters, digits and underscores in these names, so the blend is written
// as a whole percentage: 0.5 becomes "50".
std::string caseName(const FrameCase& c) {
    return std::string(pqhost::depthName(c.depth)) + "_" +
           (c.path == pqhost::RenderPath::kSmart ? "smart" : "classic") + "_mode" +
           std::to_string(c.mode) + "_blend" + std::to_string(static_cast<int>(c.blend * 100));
}

// Shared ownership lets the test keep the module for its entry address while the effect uses the
// same one.
std::shared_ptr<const pqhost::Module> loadModule(const char* path) {
    return std::make_shared<const pqhost::Module>(pqhost::Module::load(path));
}

// Any code address inside the module identifies it to the counter; the entry point is one the host
// already has.
const void* entryAddress(const pqhost::Module& module) {
    return reinterpret_cast<const void*>(module.mainEntry());
}

// Each parameter value is one combination of depth, render path, tiling mode and blend.
class RenderAllocation : public testing::TestWithParam<FrameCase> {};

TEST_P(RenderAllocation, EffectAllocatesNothingPerFrame) {
    const FrameCase& c = GetParam();
    const auto module = loadModule(PARQUELL_MODULE_PATH);
    pqhost::Effect effect(module);
    // Starting the effect, setting its parameters and creating the input all happen before
    // watching begins, so what they allocate is not counted.
    ASSERT_EQ(effect.start(), PF_Err_NONE);
    effect.setParam(PARAM_EXPAND_RIGHT, 7);
    effect.setParam(PARAM_EXPAND_LEFT, 5);
    effect.setParam(PARAM_EXPAND_DOWN, 3);
    effect.setParam(PARAM_EXPAND_UP, 9);
    effect.setParam(PARAM_TILING, c.mode);
    effect.setParam(PARAM_BLEND_BORDERS, pqhost::toFixed(c.blend));
    const pqhost::Image input(c.depth, 24, 16);

    pqhost::FrameOptions options;
    options.path = c.path;
    options.call.threads = 4;  // kernels on the host's pool threads too
    memtest::watchModule(entryAddress(*module));
    // The first frame is counted like the others, so a buffer allocated once and then reused would
    // fail the test too.
    for (int frame = 0; frame < 3; ++frame) {
        const pqhost::FrameResult result = effect.renderFrame(input, options);
        EXPECT_EQ(result.err, PF_Err_NONE);
    }
    // Watching ends before the check, so the total is fixed by the time it is read.
    memtest::stopWatching();
    EXPECT_EQ(memtest::moduleAllocations(), 0);
}

// Three depths by two paths by three tiling settings give 18 cases, with the blend at none, full
// and half.
std::vector<FrameCase> frameCases() {
    std::vector<FrameCase> cases;
    for (pqhost::Depth depth : {pqhost::Depth::k8, pqhost::Depth::k16, pqhost::Depth::kFloat}) {
        for (pqhost::RenderPath path : {pqhost::RenderPath::kSmart, pqhost::RenderPath::kClassic}) {
            cases.push_back({depth, path, TILING_REPEAT, 0.0});
            cases.push_back({depth, path, TILING_ROSETTE, 1.0});
            cases.push_back({depth, path, TILING_NONE, 0.5});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Frames, RenderAllocation, testing::ValuesIn(frameCases()),
                         [](const testing::TestParamInfo<FrameCase>& param) {
                             return caseName(param.param);
                         });

// The counter sees a module's own allocation, and only the module's.
TEST(CountingAllocator, SeesAnAllocatingModule) {
    const auto module = loadModule(PARQUELL_ALLOCATING_MODULE_PATH);
    pqhost::Effect effect(module);
    // The module reacts only to the smart render command and reads none of its arguments, so the
    // bare command is enough, without a start or a frame.
    memtest::watchModule(entryAddress(*module));
    effect.sendCommand(PF_Cmd_SMART_RENDER);
    effect.sendCommand(PF_Cmd_SMART_RENDER);
    memtest::stopWatching();
    // Each command stores a 100-character string, too long for the string object's own storage, so
    // there is at least one allocation per call. The vector's growth can add more, hence a lower
    // bound.
    EXPECT_GE(memtest::moduleAllocations(), 2);
}

}  // namespace
