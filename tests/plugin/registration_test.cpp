#include "registration.h"

#include <gtest/gtest.h>

namespace {

TEST(Registration, WithoutACallbackAnswers516) {
    EXPECT_EQ(registerEffect(nullptr, nullptr), PF_Err_BAD_CALLBACK_PARAM);
}

}  // namespace
