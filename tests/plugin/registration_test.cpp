/*
 * Checks what the effect tells the host about itself, both when it registers and when global setup
 * runs. The fixture drives the linked entry points, and the host records each registration call
 * for comparison. Version and flag words here match those in the resource test, so the three
 * places where the host meets them stay in step.
 */
#include "registration.h"

#include <string>

#include "linked_effect.h"

namespace {

TEST(Registration, WithoutACallbackAnswers516) {
    EXPECT_EQ(registerEffect(nullptr, nullptr), PF_Err_BAD_CALLBACK_PARAM);
}

TEST_F(LinkedEffectTest, RegistersOnceWithTheEffectsIdentity) {
    const pqhost::RegistrationResult result = effect.registerEffect();
    EXPECT_EQ(result.err, PF_Err_NONE);
    // Stops the test here if the count is wrong, since the next line indexes the first call.
    ASSERT_EQ(result.calls.size(), 1u);
    const pqhost::Registration& call = result.calls[0];
    EXPECT_TRUE(call.handle_matched);
    EXPECT_EQ(call.name, "KX Parquell");
    EXPECT_EQ(call.match_name, "KX Parquell");
    EXPECT_EQ(call.category, "$$$/MediaCore/FiltersAndEffects/Category/Stylize=Stylize");
    EXPECT_EQ(call.entry_point, "MainEntry");
    // The code eFKT as a number, with its first character in the highest byte.
    EXPECT_EQ(call.kind, 0x65464B54);
    EXPECT_EQ(call.api_version_major, 13);
    EXPECT_EQ(call.api_version_minor, 28);
    EXPECT_EQ(call.reserved_info, 8);
    EXPECT_EQ(call.support_url, "https://www.orvane-effects.com/support/parquell");
}

TEST_F(LinkedEffectTest, RegistrationReturnsTheCallbacksResultAndNeedsNoBasicSuite) {
    pqhost::CallOptions options;
    options.faults.registration_error = PF_Err_INVALID_CALLBACK;
    // Registration happens without the basic suite, so taking it away must not alter the
    // callback's own result.
    options.faults.no_basic_suite = true;
    const pqhost::RegistrationResult result = effect.registerEffect(options);
    EXPECT_EQ(result.err, PF_Err_INVALID_CALLBACK);
    EXPECT_EQ(result.calls.size(), 1u);
}

struct FlagWords {
    const char* label;
    PF_OutFlags out_flags;
    PF_OutFlags2 out_flags2;
};

class GlobalSetupTest : public LinkedEffectTest, public ::testing::WithParamInterface<FlagWords> {};

TEST_P(GlobalSetupTest, SetsTheVersionAndAddsItsFlagsToTheHosts) {
    pqhost::CallOptions options;
    // With all bits set beforehand, a version that was merged in and not assigned would show.
    options.out_data.my_version = 0xFFFFFFFFu;
    options.out_data.out_flags = GetParam().out_flags;
    options.out_data.out_flags2 = GetParam().out_flags2;
    const pqhost::CommandResult result = effect.globalSetup(options);
    EXPECT_EQ(result.err, PF_Err_NONE);
    EXPECT_EQ(result.out_data.my_version, 0x000D0600u);
    // Bits are joined, not added: 0x201 with 0x06000200 gives 0x06000201, although both hold
    // 0x200.
    EXPECT_EQ(result.out_data.out_flags, GetParam().out_flags | 0x06000200);
    EXPECT_EQ(result.out_data.out_flags2, GetParam().out_flags2 | 0x08001400);
    EXPECT_EQ(result.suites.totalAcquired(), 0);
}

INSTANTIATE_TEST_SUITE_P(HostBits, GlobalSetupTest,
                         ::testing::Values(FlagWords{"None", 0, 0},
                                           FlagWords{"Set", 0x00000201, 0x40001002}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace
