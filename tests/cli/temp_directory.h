// A fresh directory per test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The names of a directory's entries, sorted, hidden ones included.
std::vector<std::string> entriesOf(const std::filesystem::path& directory);

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }
    std::vector<std::string> entries() const { return entriesOf(path_); }

private:
    std::filesystem::path path_;
};
