/*
 * Runs nm on the built module and compares its defined dynamic symbols with the two expected entry
 * points, so an extra export fails as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// The names of the module's defined dynamic symbols, as nm lists them.
std::set<std::string> definedDynamicSymbols(const std::string& path, bool& listed) {
    const std::string command = "nm -D --defined-only '" + path + "'";
    // The deleter closes the pipe if the function is left early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::set<std::string> names;
    listed = false;
    if (!pipe) {
        return names;
    }
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A line with fewer than three fields is skipped. The type is kept with the name, so each
        // entry point must also be a global code symbol, "T".
        if (fields >> address >> type >> name) {
            names.insert(type + " " + name);
        }
    }
    // release() keeps the deleter from closing the pipe a second time. A status of 0 means nm
    // itself succeeded, so a failed run is not taken for an empty list.
    listed = pclose(pipe.release()) == 0;
    return names;
}

TEST(ModuleExports, ExportsTheTwoEntryPointsAndNothingElse) {
    bool listed = false;
    const std::set<std::string> symbols = definedDynamicSymbols(PARQUELL_MODULE_PATH, listed);
    ASSERT_TRUE(listed) << "nm could not list " << PARQUELL_MODULE_PATH;
    EXPECT_EQ(symbols, (std::set<std::string>{"T MainEntry", "T PluginDataEntryFunction2"}));
}

}  // namespace
