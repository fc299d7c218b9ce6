/*
 * Runs aboutBox on hand-built in and out records and compares the message it leaves. Each case
 * plants a previous message in return_msg; the result must be the about text, then that message,
 * cut to 255 characters and a terminator. Formatting goes through utils.ansi.sprintf, which
 * hostSprintf supplies.
 */
#include "registration.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

A_long hostSprintf(A_char* buffer, const A_char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int written = std::vsprintf(buffer, format, args);
    va_end(args);
    return written;
}

const std::string kAboutText =
    "Orvane Effects HD 1.9.1\r"
    "KX Parquell, v1.10  (Win x64)\r"
    "Copyright (c) 2026 Orvane Effects. All rights reserved.\r"
    "\r"
    "Expand layer size with tiled edges.";

struct AboutCase {
    const char* label;
    std::string previous;  // at most 256 bytes; exactly 256 leaves it unterminated
    std::string expected;
};

class AboutBoxTest : public ::testing::TestWithParam<AboutCase> {};

TEST_P(AboutBoxTest, FormatsTheTextAheadOfThePreviousMessageAndCutsAt255) {
    const AboutCase& c = GetParam();
    PF_UtilCallbacks utils{};
    utils.ansi.sprintf = hostSprintf;
    PF_InData in{};
    in.utils = &utils;
    // The zeroed record terminates a short previous message; one of 256 bytes fills return_msg and
    // leaves no terminator.
    PF_OutData out{};
    // A count that has nothing to do with the message, checked afterwards to show that the handler
    // leaves it alone.
    out.num_params = 3;
    ASSERT_LE(c.previous.size(), sizeof out.return_msg);
    std::memcpy(out.return_msg, c.previous.data(), c.previous.size());

    EXPECT_EQ(aboutBox(&in, &out), PF_Err_NONE);
    EXPECT_EQ(std::string(out.return_msg), c.expected);
    EXPECT_EQ(out.num_params, 3);
}

// The about text is 146 characters long, so in the last two cases 109 of the planted characters
// survive.
INSTANTIATE_TEST_SUITE_P(
    Messages, AboutBoxTest,
    ::testing::Values(AboutCase{"Empty", "", kAboutText},
                      AboutCase{"Short", "\rHost note", kAboutText + "\rHost note"},
                      AboutCase{"Full", std::string(255, 'x'),
                                (kAboutText + std::string(255, 'x')).substr(0, 255)},
                      AboutCase{"Unterminated", std::string(256, 'y'),
                                (kAboutText + std::string(255, 'y')).substr(0, 255)}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace
