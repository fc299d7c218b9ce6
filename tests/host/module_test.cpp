// Loading a module by path: clear errors for a missing file or missing entry points.
#include <gtest/gtest.h>

#include <string>

#include "pqhost/effect.h"

namespace {

// Loads modules by path and checks the error text of each failure, then drives a working module
// through global setup. This helper turns a ModuleError into its message and returns an empty
// string when the load succeeds, so a test that searches the text fails in that case too.
std::string loadError(const std::filesystem::path& path) {
    try {
        pqhost::Module::load(path);
    } catch (const pqhost::ModuleError& error) {
        return error.what();
    }
    return "";
}

TEST(Module, MissingFileIsAClearError) {
    const std::string message = loadError("/nonexistent/Parquell.so");
    EXPECT_NE(message.find("/nonexistent/Parquell.so"), std::string::npos) << message;
    EXPECT_NE(message.find("no such file"), std::string::npos) << message;
}

TEST(Module, LibraryWithoutTheEntryPointsIsAClearError) {
    const std::string message = loadError(NO_ENTRY_MODULE_PATH);
    EXPECT_NE(message.find("exports no MainEntry"), std::string::npos) << message;
}

TEST(Module, FileThatIsNoLibraryIsAnError) {
    EXPECT_NE(loadError(NOT_A_LIBRARY_PATH).find("cannot load"), std::string::npos);
}

TEST(Module, LoadedModuleIsDrivenThroughItsEntryPoints) {
    pqhost::Module module = pqhost::Module::load(ENTRY_MODULE_PATH);
    EXPECT_EQ(module.path(), ENTRY_MODULE_PATH);
    // The module is moved into the effect, so its path has to be checked before this.
    pqhost::Effect effect(std::move(module));
    ASSERT_EQ(effect.globalSetup().err, PF_Err_NONE);
    EXPECT_EQ(effect.globalInfo()->my_version, 77u);
}

TEST(Module, BothEntryPointsAreRequired) {
    // Both pointers are null here, and the constructor throws the same type as a failed load.
    EXPECT_THROW(pqhost::Module(nullptr, nullptr), pqhost::ModuleError);
}

}  // namespace
