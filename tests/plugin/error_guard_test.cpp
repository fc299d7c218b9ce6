/*
 * Checks how runGuarded turns whatever leaves a handler into an error code. A returned or thrown
 * PF_Err keeps its value, std::bad_alloc becomes 4, and other exceptions become 516.
 */
#include "error_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

struct GuardCase {
    const char* label;
    std::function<PF_Err()> handling;
    PF_Err expected;
};

class ErrorGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(ErrorGuardTest, TranslatesWhatLeavesTheHandling) {
    EXPECT_EQ(runGuarded(GetParam().handling), GetParam().expected);
}

// The last case throws a type that does not derive from std::exception, so a handler for that base
// alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ErrorGuardTest,
    ::testing::Values(GuardCase{"Result", [] { return PF_Err{7}; }, 7},
                      GuardCase{"OutOfMemory", []() -> PF_Err { throw std::bad_alloc(); }, 4},
                      GuardCase{"ThrownCode", []() -> PF_Err { throw PF_Err{513}; }, 513},
                      GuardCase{"OtherException", []() -> PF_Err { throw std::runtime_error("x"); },
                                516},
                      GuardCase{"OtherType", []() -> PF_Err { throw std::string("x"); }, 516}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace
