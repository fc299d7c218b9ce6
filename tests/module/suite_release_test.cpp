/*
 * Runs the module through its commands and checks that every suite it acquires is released again,
 * also when a suite is missing, null or handed over with an error. Each scenario puts one fault
 * into the call options, and the same options go with every command from the start on. The balance
 * is checked after each command and once more over the effect's whole ledger, which would also
 * show an imbalance outside the single results.
 */
#include "module_fixture.h"
#include "param_index.h"

#include <string>

namespace {

struct SuiteScenario {
    const char* label;
    const char* suite;  // null: every suite is there
    pqhost::SuiteFault fault;
};

// The caller has to pass the depth that belongs to the pixel type.
template <class Pixel>
pqhost::Image filledImage(pqhost::Depth depth, const Pixel& value) {
    pqhost::Image image(depth, 3, 2);
    image.fill(value);
    return image;
}

class SuiteReleaseTest : public ModuleTest, public ::testing::WithParamInterface<SuiteScenario> {
protected:
    // A suite kept too long and a suite released without being acquired are separate mistakes, and
    // one must not cancel out the other, so both counts have to be zero.
    void expectNoneHeld(const pqhost::CommandResult& result, const char* what) const {
        EXPECT_EQ(result.suites.outstanding(), 0) << what;
        EXPECT_EQ(result.suites.unmatchedReleases(), 0) << what;
    }
};

TEST_P(SuiteReleaseTest, NoSuiteStaysAcquiredAfterAnyCommand) {
    pqhost::CallOptions options;
    // The scenario without a suite name leaves the options free of faults.
    if (GetParam().suite != nullptr) {
        options.faults.suites[GetParam().suite] = GetParam().fault;
    }
    // The start has to succeed under every fault, or the commands below would have nothing to run
    // on.
    ASSERT_EQ(effect.start(options), PF_Err_NONE);
    effect.setParam(PARAM_EXPAND_RIGHT, 2);
    effect.setParam(PARAM_EXPAND_UP, 1);
    effect.setParam(PARAM_BLEND_BORDERS, pqhost::toFixed(0.25));

    expectNoneHeld(effect.about(options), "about");
    // In the popup these are "Checker Flip H" and "None", one tiled mode and one without tiling.
    for (const A_long tiling : {2, 11}) {
        effect.setParam(PARAM_TILING, tiling);
        expectNoneHeld(effect.updateParamsUi(options), "update params UI");
        expectNoneHeld(effect.userChangedParam(PARAM_TILING, options), "user changed param");

        const pqhost::Image inputs[] = {
            filledImage(pqhost::Depth::k8, PF_Pixel{255, 1, 2, 3}),
            filledImage(pqhost::Depth::k16, PF_Pixel16{32768, 1, 2, 3}),
            filledImage(pqhost::Depth::kFloat, PF_PixelFloat{1.0f, 0.25f, 0.5f, 0.75f})};
        // All depths run in every scenario, so a fault in the 16-bit iterate suite, for example,
        // is also present for 8-bit and float frames.
        for (const pqhost::Image& input : inputs) {
            for (const pqhost::RenderPath path :
                 {pqhost::RenderPath::kClassic, pqhost::RenderPath::kSmart}) {
                pqhost::FrameOptions frame;
                frame.call = options;
                frame.path = path;
                // The frame's error is deliberately not checked: a frame may fail when a suite is
                // faulty, but it must still release what it acquired.
                const pqhost::FrameResult result = effect.renderFrame(input, frame);
                expectNoneHeld(result.setup, "frame geometry");
                // The render result is optional, so it is looked at only when there is one.
                if (result.render) {
                    expectNoneHeld(*result.render, "frame render");
                }
            }
        }
    }
    const pqhost::SuiteLedger ledger = effect.ledger();
    // Without this the zero checks would also pass for a module that never acquired a suite.
    EXPECT_GT(ledger.totalAcquired(), 0);
    EXPECT_EQ(ledger.outstanding(), 0);
    EXPECT_EQ(ledger.unmatchedReleases(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, SuiteReleaseTest,
    ::testing::Values(
        SuiteScenario{"AllSuites", nullptr, pqhost::SuiteFault::kNone},
        SuiteScenario{"NoParamUtils", "PF Param Utils Suite", pqhost::SuiteFault::kMissing},
        SuiteScenario{"ParamUtilsWithError", "PF Param Utils Suite",
                      pqhost::SuiteFault::kErrorWithSuite},
        SuiteScenario{"NoWorld", "PF World Suite", pqhost::SuiteFault::kMissing},
        SuiteScenario{"WorldWithError", "PF World Suite", pqhost::SuiteFault::kErrorWithSuite},
        SuiteScenario{"NoIterate8", "PF Iterate8 Suite", pqhost::SuiteFault::kMissing},
        SuiteScenario{"NullIterate8", "PF Iterate8 Suite", pqhost::SuiteFault::kNullSuite},
        SuiteScenario{"Iterate8WithError", "PF Iterate8 Suite",
                      pqhost::SuiteFault::kErrorWithSuite},
        SuiteScenario{"NoIterate16", "PF iterate16 Suite", pqhost::SuiteFault::kMissing},
        SuiteScenario{"Iterate16WithError", "PF iterate16 Suite",
                      pqhost::SuiteFault::kErrorWithSuite},
        SuiteScenario{"NoIterateFloat", "PF iterateFloat Suite", pqhost::SuiteFault::kMissing},
        SuiteScenario{"IterateFloatWithError", "PF iterateFloat Suite",
                      pqhost::SuiteFault::kErrorWithSuite}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace
