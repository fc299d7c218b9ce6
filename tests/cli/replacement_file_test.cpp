#include "replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "cli_error.h"
#include "temp_directory.h"

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReplacementFile, TheTargetChangesOnlyWhenTheNewFileIsCommitted) {
    const TempDirectory dir;
    const auto target = dir / "out.png";
    { std::ofstream(target) << "old"; }
    {
        cli::ReplacementFile file(target);
        EXPECT_EQ(file.tempPath().parent_path(), dir.path());
        std::ofstream(file.tempPath()) << "new";
        EXPECT_EQ(contents(target), "old");
        file.commit();
    }
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
}

TEST(ReplacementFile, AnUncommittedFileLeavesNothingAndTheTargetAsItWas) {
    const TempDirectory dir;
    { cli::ReplacementFile file(dir / "fresh.png"); }
    EXPECT_TRUE(dir.entries().empty());
    { std::ofstream(dir / "kept.png") << "old"; }
    {
        cli::ReplacementFile file(dir / "kept.png");
        std::ofstream(file.tempPath()) << "half";
    }
    EXPECT_EQ(contents(dir / "kept.png"), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"kept.png"});
}

TEST(ReplacementFile, NewFilesGetTheUsualPermissions) {
    const TempDirectory dir;
    {
        cli::ReplacementFile file(dir / "out.png");
        file.commit();
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "out.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(ReplacementFile, AMissingOrFileDirectoryIsAFailure) {
    const TempDirectory dir;
    { std::ofstream(dir / "plain") << "x"; }
    EXPECT_THROW(cli::ReplacementFile(dir / "none" / "out.png"), cli::Failure);
    EXPECT_THROW(cli::ReplacementFile(dir / "plain" / "out.png"), cli::Failure);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"plain"});
}

TEST(ReplacementFile, CommittingOverADirectoryFailsAndRemovesTheTemporaryFile) {
    const TempDirectory dir;
    std::filesystem::create_directories(dir / "out.png" / "inside");
    {
        cli::ReplacementFile file(dir / "out.png");
        EXPECT_THROW(file.commit(), cli::Failure);
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
}

TEST(ReplacementFileDeathTest, AnInterruptRemovesUnfinishedFiles) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TempDirectory dir;
    { std::ofstream(dir / "out.png") << "old"; }
    EXPECT_EXIT(
        {
            cli::removeTemporaryFilesOnInterrupt();
            cli::ReplacementFile first(dir / "out.png");
            cli::ReplacementFile second(dir / "other.png");
            std::ofstream(first.tempPath()) << "half";
            std::raise(SIGINT);
        },
        testing::KilledBySignal(SIGINT), "");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
    EXPECT_EQ(contents(dir / "out.png"), "old");
}

}  // namespace
