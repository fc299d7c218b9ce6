/*
 * Makes a uniquely named directory under the test framework's temporary path, lists it in a stable
 * order and deletes it on destruction.
 */
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

TempDirectory::TempDirectory() {
    // mkdtemp() overwrites the X's in place, so it needs a writable string, which then holds the
    // real path.
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "parquell-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    // Errors are dropped because a destructor must not throw. The owner's rights are added back
    // first, as a test may have taken them away and removal needs them.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> entriesOf(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}
