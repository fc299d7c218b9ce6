/*
 * Checks which leftover temporary files cli::removeStaleTemporaryFiles() deletes and which it
 * spares. The decision rests on the name, which carries the file's inode number and a tag of the
 * kernel that made it, on a flock() held by a live writer, on a caller's in-use test and, for
 * another kernel's files, on age. leftoverOf() and holdLock() fork children that play a killed run
 * and a live one; the tests then rename, lock or age the files and check the count removed and the
 * names that remain.
 */
#include "outputs/stale_temporary_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "outputs/replacement_file.h"
#include "outputs/temporary_name.h"
#include "temp_directory.h"

namespace {

// A process that lives, holding a lock on the file, until the returned end of a pipe closes.
struct LockHolder {
    pid_t pid = -1;
    // Closing this is what ends the child, so it must come before waitpid(); the other way round
    // both would wait for ever.
    int release = -1;
};

// Two pipes run in opposite directions: the child reports on `ready` once it has the lock, then
// blocks on `pipeEnds` until the caller closes the other end. Without the report, a test could
// look before the file is locked.
LockHolder holdLock(const std::filesystem::path& path) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
        ::close(pipeEnds[1]);
        // read() returns 0 only when every copy of the write end is closed, which is why the child
        // has just closed its own.
        while (::read(pipeEnds[0], &byte, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(pipeEnds[0]);
    ::close(ready[1]);
    char byte = 0;
    // If the child dies first, its end of the pipe closes and this returns 0 instead of hanging,
    // as the parent's copy is closed above.
    if (::read(ready[0], &byte, 1) != 1) throw std::runtime_error("lock holder failed");
    ::close(ready[0]);
    return {child, pipeEnds[1]};
}

// The temporary file of a run that was killed while writing `target`: made by a child that
// ends without cleaning up.
std::filesystem::path leftoverOf(const std::filesystem::path& target) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        // _exit() below skips this object's destructor, so the file stays, while the kernel drops
        // any lock as the process ends.
        cli::ReplacementFile file(target);
        const std::string path = file.tempPath().string();
        if (::write(ends[1], path.data(), path.size()) != static_cast<ssize_t>(path.size()))
            ::_exit(1);
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string path;
    char buffer[256];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        path.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return path;
}

ino_t inodeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(TemporaryName, NamesTheInodeAndNothingElseMatches) {
    const std::string name(cli::temporaryNameOf(4242).data());
    EXPECT_EQ(name.size(), cli::kTemporaryNameLength);
    EXPECT_TRUE(name.starts_with(".parquell-") && name.ends_with(".part")) << name;
    EXPECT_TRUE(cli::hasTemporaryNameForm(name));
    EXPECT_EQ(cli::temporaryMakerOf(name, 4242), cli::TemporaryMaker::kThisKernel);
    // 4242 << 32 has the same digits in the upper half, so a comparison that lost their position
    // would show.
    for (const ino_t other : {ino_t{0}, ino_t{4243}, ino_t{4242} << 32})
        EXPECT_EQ(cli::temporaryMakerOf(name, other), cli::TemporaryMaker::kNone) << other;
    // Another machine's name of the same inode, and an earlier version's, which bore no tag.
    const std::string elsewhere(cli::temporaryNameOf(4242, cli::thisKernelTag() ^ 1).data());
    // The 26 characters kept are the ten of `.parquell-` and sixteen inode digits; the tag and its
    // hyphen are dropped.
    const std::string earlier = name.substr(0, 26) + ".part";
    for (const std::string& other : {elsewhere, earlier}) {
        EXPECT_TRUE(cli::hasTemporaryNameForm(other)) << other;
        EXPECT_EQ(cli::temporaryMakerOf(other, 4242), cli::TemporaryMaker::kOtherKernel) << other;
        EXPECT_EQ(cli::temporaryMakerOf(other, 4243), cli::TemporaryMaker::kNone) << other;
    }
    for (const char* other : {"out.png", ".parquell-4242-7.part", ".parquell-0123456789ABCDEF.part",
                              ".parquell-0123456789abcde.part", ".parquell-0123456789abcdef.part~",
                              "parquell-0123456789abcdef.part", ".parquell-0123456789abcdef.new",
                              ".parquell-0123456789abcdef-0123456789ABCDEF.part",
                              ".parquell-0123456789abcdef_0123456789abcdef.part",
                              ".parquell-0123456789abcdef-0123456789abcde.part"})
        EXPECT_FALSE(cli::hasTemporaryNameForm(other)) << other;
}

TEST(StaleTemporaryFiles, OnlyTheToolsOwnFilesThatNobodyHoldsOrUsesAreRemoved) {
    const TempDirectory dir;
    const std::filesystem::path abandoned = leftoverOf(dir / "a.png");
    const std::filesystem::path heldElsewhere = leftoverOf(dir / "b.png");  // a live run's
    const std::filesystem::path used = leftoverOf(dir / "c.png");           // this run's input
    // A file named as the tool would name another inode: not the tool's.
    { std::ofstream(dir / "out.png") << "a user's file"; }
    // The folder exists at the same time and on the same file system, so its inode number cannot
    // be this file's.
    const std::string lookalike(cli::temporaryNameOf(inodeOf(dir.path())).data());
    std::filesystem::rename(dir / "out.png", dir / lookalike);
    std::filesystem::create_directory(dir / cli::temporaryNameOf(1).data());
    const std::vector<std::string> before = dir.entries();
    ASSERT_EQ(before.size(), 5u);

    const LockHolder holder = holdLock(heldElsewhere);
    const ino_t usedInode = inodeOf(used);
    const auto usedByRun = [&](dev_t, ino_t inode) { return inode == usedInode; };
    EXPECT_EQ(cli::removeStaleTemporaryFiles(dir.path(), usedByRun), 1);
    ::close(holder.release);
    ::waitpid(holder.pid, nullptr, 0);

    std::vector<std::string> expected = before;
    std::erase(expected, abandoned.filename().string());
    EXPECT_EQ(dir.entries(), expected);
}

// Another machine's lock on a file in a shared folder may not be seen here: its files (and an
// earlier version's, untagged) are removed only once unlocked and a day old besides.
TEST(StaleTemporaryFiles, AnotherKernelsFilesAreRemovedOnlyOnceADayOld) {
    const TempDirectory dir;
    std::vector<std::filesystem::path> files;
    for (const char* target : {"a.png", "b.png", "c.png"}) {
        const std::filesystem::path made = leftoverOf(dir / target);
        // The inode is the file's own and stays so through the rename; xor with a nonzero value
        // gives a tag that differs from this kernel's.
        const std::string name(
            cli::temporaryNameOf(inodeOf(made), cli::thisKernelTag() ^ 0x5a5a).data());
        files.push_back(dir /
                        (std::string(target) == "b.png" ? name.substr(0, 26) + ".part" : name));
        std::filesystem::rename(made, files.back());
    }
    EXPECT_EQ(cli::removeStaleTemporaryFiles(dir.path(), {}), 0);
    EXPECT_EQ(dir.entries().size(), 3u);

    const auto twoDaysAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    for (const std::filesystem::path& file : files)
        std::filesystem::last_write_time(file, twoDaysAgo);
    const LockHolder holder = holdLock(files[2]);
    // The tagged file of a.png and the untagged one of b.png go; that of c.png is just as old but
    // locked.
    EXPECT_EQ(cli::removeStaleTemporaryFiles(dir.path(), {}), 2);
    ::close(holder.release);
    ::waitpid(holder.pid, nullptr, 0);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{files[2].filename().string()});
}

TEST(StaleTemporaryFiles, AFileInTheMakingIsLockedAgainstOtherRuns) {
    const TempDirectory dir;
    cli::ReplacementFile file(dir / "out.png");
    // flock() locks belong to the open file, not the process, so a second open() in this test
    // meets the lock as a stranger would. LOCK_NB makes the attempt fail at once rather than wait.
    const int fd = ::open(file.tempPath().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);  // another open file: another run's view
    ::close(fd);
    EXPECT_EQ(cli::removeStaleTemporaryFiles(dir.path(), {}), 0);  // nor does this run remove it
    EXPECT_TRUE(std::filesystem::exists(file.tempPath()));
}

TEST(StaleTemporaryFiles, AMissingDirectoryRemovesNothing) {
    const TempDirectory dir;
    // A missing folder counts as nothing to remove and does not throw.
    EXPECT_EQ(cli::removeStaleTemporaryFiles(dir / "none", {}), 0);
}

}  // namespace
