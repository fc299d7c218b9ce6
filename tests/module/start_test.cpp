/*
 * Starts the built module the way the host does and checks that it registers once under its name,
 * sets itself up and answers the about command.
 */
#include "module_fixture.h"

#include <string>

namespace {

// Registration, global setup and parameter setup through the module's exports.
TEST_F(ModuleTest, StartsAsTheHostStartsIt) {
    ASSERT_EQ(effect.start(), PF_Err_NONE);
    const std::vector<pqhost::Registration> registrations = effect.registrations();
    // Stops here unless there is exactly one registration, since the first is read next.
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].name, "KX Parquell");
    EXPECT_TRUE(effect.globalInfo().has_value());
    EXPECT_EQ(effect.definitions().size(), 6u);
}

TEST_F(ModuleTest, AnswersAboutWithItsName) {
    const pqhost::CommandResult result = effect.about();
    EXPECT_EQ(result.err, PF_Err_NONE);
    EXPECT_NE(result.return_msg.find("KX Parquell, v1.10"), std::string::npos);
}

}  // namespace
