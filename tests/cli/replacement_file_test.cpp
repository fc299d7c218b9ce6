/*
 * Checks on real directories that an output is written to a temporary file beside its target and
 * takes the target's place only at commit(). Most tests write through tempPath(), commit or let
 * the object die, then compare contents, permissions or owner. They also compare the folder's
 * whole list of entries, where a forgotten temporary file would show as an extra name. Cases that
 * switch user or raise signals run in a forked child, and the parent inspects what it left.
 */
#include "outputs/replacement_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/cli_error.h"
#include "outputs/interrupted_writes.h"
#include "file_text.h"
#include "temp_directory.h"

namespace {

TEST(ReplacementFile, TheTargetChangesOnlyWhenTheNewFileIsCommitted) {
    const TempDirectory dir;
    const auto target = dir / "out.png";
    { std::ofstream(target) << "old"; }
    {
        cli::ReplacementFile file(target);
        EXPECT_EQ(file.tempPath().parent_path(), dir.path());
        // The unnamed stream dies at the semicolon, which flushes and closes it, so the bytes are
        // in the file before commit() runs.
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

// A link is written through: the link stays as it was, and the file it leads to, wherever it
// lies, is replaced as any file is, from a temporary file beside it; one that leads nowhere yet
// is made.
TEST(ReplacementFile, ALinkIsWrittenThroughAndKept) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links;  // name, what it leads to
        const char* file;  // what the output's links lead to, under the test's folder
        bool existed;
    } cases[] = {
        {"a link beside its file", {{"out.png", "plate.png"}}, "plate.png", true},
        {"a link into another folder", {{"out.png", "other/plate.png"}}, "other/plate.png", true},
        {"a link to a link",
         {{"out.png", "mid.png"}, {"mid.png", "other/plate.png"}},
         "other/plate.png",
         true},
        {"a link to no file yet", {{"out.png", "other/new.png"}}, "other/new.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDirectory dir;
        std::filesystem::create_directory(dir / "other");
        if (c.existed) std::ofstream(dir / c.file) << "old";
        for (const auto& [name, to] : c.links) std::filesystem::create_symlink(to, dir / name);
        const std::vector<std::string> before = dir.entries();
        {
            cli::ReplacementFile file(dir / "out.png");
            // The folder of the final file counts, not that of the link: dir/other in the last
            // three cases, dir itself in the first.
            EXPECT_EQ(file.tempPath().parent_path(), (dir / c.file).parent_path());
            std::ofstream(file.tempPath()) << "new";
            file.commit();
        }
        EXPECT_EQ(contents(dir / c.file), "new");
        EXPECT_FALSE(std::filesystem::is_symlink(dir / c.file));
        for (const auto& [name, to] : c.links) {
            ASSERT_TRUE(std::filesystem::is_symlink(dir / name)) << name;
            // read_symlink() returns the stored text, so a link made anew with an absolute path
            // would fail here although it led to the same file.
            EXPECT_EQ(std::filesystem::read_symlink(dir / name), to);
        }
        EXPECT_EQ(dir.entries(), before);
        EXPECT_EQ(entriesOf(dir / "other").size(),
                  std::string(c.file).starts_with("other/") ? 1u : 0u);
    }
    const TempDirectory dir;
    // Each link names the other, so resolving them never reaches a file. The error has to come
    // from the constructor, and it names the path the caller gave.
    std::filesystem::create_symlink("b.png", dir / "a.png");
    std::filesystem::create_symlink("a.png", dir / "b.png");
    try {
        cli::ReplacementFile loop(dir / "a.png");
        ADD_FAILURE() << "a loop of links was written";
    } catch (const cli::Failure& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + cli::quotedPath(dir / "a.png") +
                                             ": Too many levels of symbolic links");
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "b.png"}));
}

TEST(ReplacementFile, NewFilesGetTheUsualPermissions) {
    const TempDirectory dir;
    {
        cli::ReplacementFile file(dir / "out.png");
        file.commit();
    }
    // umask() reports the mask only by setting a new one, so the old value is put back at once.
    // With a mask of 022, the mode expected below is 0666 & ~022 = 0644.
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

TEST(ReplacementFile, AReplacedFileKeepsItsPermissionBits) {
    const TempDirectory dir;
    for (const std::filesystem::perms bits :
         {std::filesystem::perms(0444), std::filesystem::perms(0640),
          std::filesystem::perms(0755)}) {
        { std::ofstream(dir / "out.png") << "old"; }
        // The bits are set after the old text is written, since an ordinary user could not open a
        // 0444 file for writing. Replacing it still works: that takes write permission on the
        // folder, not on the file.
        std::filesystem::permissions(dir / "out.png", bits);
        {
            cli::ReplacementFile file(dir / "out.png");
            std::ofstream(file.tempPath()) << "new";
            file.commit();
        }
        EXPECT_EQ(contents(dir / "out.png"), "new");
        EXPECT_EQ(std::filesystem::status(dir / "out.png").permissions(), bits);
        std::filesystem::remove(dir / "out.png");
    }
}

struct Owner {
    uid_t user;
    gid_t group;
    bool operator==(const Owner&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Owner& o) {
        return out << o.user << ":" << o.group;
    }
};

Owner ownerOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {uid_t(-1), gid_t(-1)};
    return {info.st_uid, info.st_gid};
}

// Replaces `name` in `dir` with a new file, as a process of the given user and groups; false
// when that process could not.
bool replaceAs(const TempDirectory& dir, const std::string& name, Owner as,
               std::vector<gid_t> groups) {
    // A child does the work because a process that gives up root through setuid() cannot take it
    // back, and the later cases need root for chown().
    const pid_t child = ::fork();
    if (child == 0) {
        // The user id goes last: setgroups() and setgid() need the privilege that setuid() gives
        // away.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(as.group) != 0 ||
            ::setuid(as.user) != 0)
            ::_exit(2);
        // The child ends through _exit() rather than return into the test, where its copy of the
        // TempDirectory would be destroyed and the folder removed under the parent.
        try {
            cli::ReplacementFile file(dir / name);
            file.commit();
        } catch (const std::exception&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// As root, any file keeps its owner and group; a user keeps a group of theirs, and a file they
// cannot give back to its owner becomes theirs.
TEST(ReplacementFile, AReplacedFileKeepsItsOwnerAndGroupWhereTheProcessMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files as other users";
    const TempDirectory dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0777));
    const Owner someone{12345, 23456};
    const Owner user{54321, 54321};
    struct Case {
        Owner before;
        Owner as;
        std::vector<gid_t> groups;
        Owner after;
    };
    // Root hands the file back to 12345:23456. User 54321 keeps group 4242, being a member of it.
    // In the last case that user may neither give a file to 12345 nor set group 23456, so the
    // result is 54321:54321.
    for (const Case& c : {Case{someone, {0, 0}, {0}, someone},
                          Case{{user.user, 4242}, user, {user.group, 4242}, {user.user, 4242}},
                          Case{someone, user, {user.group, 4242}, user}}) {
        SCOPED_TRACE(testing::Message() << c.before << " replaced by " << c.as);
        { std::ofstream(dir / "out.png") << "old"; }
        ASSERT_EQ(::chown((dir / "out.png").c_str(), c.before.user, c.before.group), 0);
        ASSERT_TRUE(replaceAs(dir, "out.png", c.as, c.groups));
        EXPECT_EQ(ownerOf(dir / "out.png"), c.after);
        std::filesystem::remove(dir / "out.png");
    }
}

TEST(ReplacementFile, TheLongestNameTheDirectoryTakesCanBeWritten) {
    const TempDirectory dir;
    const long nameMax = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 46);
    // With the common limit of 255 this is 251 letters and the four characters of .png, so a
    // temporary name made by adding to the target's would be too long.
    const std::string name = std::string(static_cast<std::size_t>(nameMax) - 4, 'n') + ".png";
    {
        cli::ReplacementFile file(dir / name);
        EXPECT_LE(file.tempPath().filename().string().size(), 46u);
        std::ofstream(file.tempPath()) << "new";
        file.commit();
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
}

// Each fatal signal removes the unfinished files and still ends the process as it would have.
TEST(ReplacementFileDeathTest, AFatalSignalRemovesUnfinishedFiles) {
    // The threadsafe style would run the test again from its start in the child, with another
    // TempDirectory, and the checks after EXPECT_EXIT would look at a folder the child never wrote
    // to.
    GTEST_FLAG_SET(death_test_style, "fast");  // the child sees this test's directory
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        const TempDirectory dir;
        { std::ofstream(dir / "out.png") << "old"; }
        // The signal ends the child without running destructors, so what
        // removeTemporaryFilesOnInterrupt() set up has to remove both files, the written one and
        // the empty one. KilledBySignal also rules out a handler that merely calls exit().
        EXPECT_EXIT(
            {
                rlimit noCore{};  // SIGQUIT would leave a core file
                ::setrlimit(RLIMIT_CORE, &noCore);
                cli::removeTemporaryFilesOnInterrupt();
                cli::ReplacementFile first(dir / "out.png");
                cli::ReplacementFile second(dir / "other.png");
                std::ofstream(first.tempPath()) << "half";
                std::raise(signal);
            },
            testing::KilledBySignal(signal), "");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
        EXPECT_EQ(contents(dir / "out.png"), "old");
    }
}

// As under nohup: a hangup that the parent had the process ignore does not end the write.
TEST(ReplacementFileDeathTest, ASignalIgnoredAtTheStartStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child sees this test's directory
    const TempDirectory dir;
    // Order matters: the ignore is in place before removeTemporaryFilesOnInterrupt() runs, which
    // has to leave it alone. Were a handler that ends the process installed over it, raise() would
    // not return and _exit(0) would not be reached.
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            cli::removeTemporaryFilesOnInterrupt();
            cli::ReplacementFile file(dir / "out.png");
            std::ofstream(file.tempPath()) << "whole";
            std::raise(SIGHUP);
            file.commit();
            ::_exit(0);
        },
        testing::ExitedWithCode(0), "");
    // _exit() skipped the destructor, so commit() alone left no temporary name behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
    EXPECT_EQ(contents(dir / "out.png"), "whole");
}

}  // namespace
