// The suite ledger: counts by name and version, what stays acquired, unmatched releases.
#include <gtest/gtest.h>

#include "fake_effect.h"

namespace {

// Checks the counts of suite acquires and releases, first on a ledger filled by hand, then on
// those that real commands produce. Each command returns a ledger of its own, and the effect keeps
// the sum over its commands. A suite that one command leaves acquired therefore still shows in the
// effect's total after a later command that balances its own calls.
TEST(SuiteLedger, CountsByNameAndVersion) {
    pqhost::SuiteLedger ledger;
    ledger.recordAcquire("A", 1);
    ledger.recordAcquire("A", 1);
    ledger.recordAcquire("A", 2);
    ledger.recordRelease("A", 1);
    ledger.recordRelease("B", 1);
    EXPECT_EQ(ledger.acquired("A", 1), 2);
    EXPECT_EQ(ledger.released("A", 1), 1);
    EXPECT_EQ(ledger.acquired("A", 3), 0);
    EXPECT_EQ(ledger.totalAcquired(), 3);
    EXPECT_EQ(ledger.outstanding(), 2);        // one of A 1, one of A 2
    EXPECT_EQ(ledger.unmatchedReleases(), 1);  // B was never acquired

    pqhost::SuiteLedger total;
    // Merging adds the counts, so doing it twice doubles them: acquires of A 1 go from 2 to 4,
    // outstanding from 2 to 4.
    total.merge(ledger);
    total.merge(ledger);
    EXPECT_EQ(total.acquired("A", 1), 4);
    EXPECT_EQ(total.outstanding(), 4);
}

TEST(SuiteLedger, EachCommandCountsItsSuitesAndTheEffectAddsThemUp) {
    std::vector<bool> releases;  // whether each release succeeded
    pqhost::Effect effect = fake::effect([&](PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef**,
                                             PF_LayerDef*, void*) {
        const SPBasicSuite* basic = in->pica_basicP;
        const void* suite = nullptr;
        basic->AcquireSuite(kPFIterate8Suite, kPFIterate8SuiteVersion1, &suite);
        basic->AcquireSuite(kPFIterate8Suite, kPFIterate8SuiteVersion1, &suite);
        releases.push_back(basic->ReleaseSuite(kPFIterate8Suite, kPFIterate8SuiteVersion1) ==
                           kSPNoError);
        // Both commands acquire the suite twice and release it once above; only this command gives
        // the second one back, so the about command leaves one outstanding.
        if (cmd == PF_Cmd_UPDATE_PARAMS_UI) {
            releases.push_back(basic->ReleaseSuite(kPFIterate8Suite, kPFIterate8SuiteVersion1) ==
                               kSPNoError);
        }
        // A name the host does not have, and a version it does not have.
        if (basic->AcquireSuite("No Such Suite", 1, &suite) == kSPNoError ||
            basic->AcquireSuite(kPFWorldSuite, 1, &suite) == kSPNoError) {
            return PF_Err_INTERNAL_STRUCT_DAMAGED;
        }
        // No acquire of this suite has succeeded, so the release fails and is counted as
        // unmatched.
        releases.push_back(basic->ReleaseSuite(kPFWorldSuite, kPFWorldSuiteVersion2) == kSPNoError);
        return PF_Err_NONE;
    });
    const auto leaking = effect.about();
    EXPECT_EQ(leaking.err, PF_Err_NONE);
    EXPECT_EQ(leaking.suites.outstanding(), 1);
    EXPECT_EQ(leaking.suites.unmatchedReleases(), 1);
    EXPECT_EQ(leaking.suites.refused("No Such Suite", 1), 1);
    const auto balanced = effect.updateParamsUi();
    EXPECT_EQ(balanced.suites.outstanding(), 0);
    // Two acquires in each of two commands make 4; the one left outstanding comes from the about
    // command.
    EXPECT_EQ(effect.ledger().acquired(kPFIterate8Suite, kPFIterate8SuiteVersion1), 4);
    EXPECT_EQ(effect.ledger().outstanding(), 1);
    // The first two answers come from about, the other three from updateParamsUi with its extra
    // release.
    EXPECT_EQ(releases, (std::vector<bool>{true, false, true, true, false}));
}

}  // namespace
