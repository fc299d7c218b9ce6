/*
 * Checks that the about command writes its text in front of whatever message was already in the
 * buffer, cut to what the buffer can hold, and that it acquires no suites.
 */
#include "module_fixture.h"

#include <string>

namespace {

const std::string kAboutText =
    "Orvane Effects HD 1.9.1\r"
    "KX Parquell, v1.10  (Win x64)\r"
    "Copyright (c) 2026 Orvane Effects. All rights reserved.\r"
    "\r"
    "Expand layer size with tiled edges.";

struct AboutCase {
    const char* label;
    std::string previous;
    std::string expected;
};

class AboutTest : public ModuleTest, public ::testing::WithParamInterface<AboutCase> {};

TEST_P(AboutTest, WritesTheTextFollowedByThePreviousMessage) {
    pqhost::CallOptions options;
    // std::string::copy adds no terminator, so the copy stops one byte short of the buffer's end.
    GetParam().previous.copy(options.out_data.return_msg, sizeof options.out_data.return_msg - 1);
    const pqhost::CommandResult result = effect.about(options);
    EXPECT_EQ(result.err, PF_Err_NONE);
    EXPECT_EQ(result.return_msg, GetParam().expected);
    EXPECT_EQ(result.suites.totalAcquired(), 0);
}

// The text is 146 characters long, so in the long case only 109 of the 255 old characters still
// fit.
INSTANTIATE_TEST_SUITE_P(
    Messages, AboutTest,
    ::testing::Values(AboutCase{"Empty", "", kAboutText},
                      AboutCase{"Long", std::string(255, 'm'),
                                (kAboutText + std::string(255, 'm')).substr(0, 255)}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace
