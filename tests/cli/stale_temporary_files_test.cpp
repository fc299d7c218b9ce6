#include "outputs/stale_temporary_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "outputs/replacement_file.h"
#include "outputs/temporary_name.h"
#include "temp_directory.h"

namespace {

// The id of a process that has ended and been reaped: no process has it, for now.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A process that lives, holding a lock on the file, until the returned end of a pipe closes.
struct LockHolder {
    pid_t pid = -1;
    int release = -1;
};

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
        while (::read(pipeEnds[0], &byte, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(pipeEnds[0]);
    ::close(ready[1]);
    char byte = 0;
    if (::read(ready[0], &byte, 1) != 1) throw std::runtime_error("lock holder failed");
    ::close(ready[0]);
    return {child, pipeEnds[1]};
}

void touch(const std::filesystem::path& path) { std::ofstream(path) << "part of a frame"; }

TEST(TemporaryName, NamesTheProcessAndNothingElseMatches) {
    EXPECT_EQ(cli::temporaryName(4242, 7), ".parquell-4242-7.part");
    EXPECT_EQ(cli::temporaryNameOwner(".parquell-4242-7.part"), 4242);
    for (const char* other : {"out.png", ".parquell-4242.part", ".parquell--7.part",
                              ".parquell-42x-7.part", ".parquell-4242-7.part~", "parquell-1-2.part",
                              ".parquell-0-1.part", ".out.png.4242-0.part"})
        EXPECT_EQ(cli::temporaryNameOwner(other), std::nullopt) << other;
}

TEST(StaleTemporaryFiles, OnlyFilesOfEndedRunsThatNobodyHoldsAreRemoved) {
    const TempDirectory dir;
    const pid_t ended = endedProcess();
    const std::string stale = cli::temporaryName(ended, 0);
    const std::string heldElsewhere = cli::temporaryName(ended, 1);  // a run in another namespace
    const std::string live = cli::temporaryName(::getppid(), 0);
    // An earlier process that had this one's id, as a container's first process has.
    const std::string samePid = cli::temporaryName(::getpid(), 99);
    for (const std::string& name : {stale, heldElsewhere, live, samePid, std::string("out.png"),
                                    std::string(".out.png.123-0.part")})
        touch(dir / name);
    std::filesystem::create_directory(dir / cli::temporaryName(ended, 2));
    const LockHolder holder = holdLock(dir / heldElsewhere);

    EXPECT_EQ(cli::removeStaleTemporaryFiles(dir.path()), 2);
    ::close(holder.release);
    ::waitpid(holder.pid, nullptr, 0);

    std::vector<std::string> expected{heldElsewhere, live, ".out.png.123-0.part", "out.png",
                                      cli::temporaryName(ended, 2)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.entries(), expected);
}

TEST(StaleTemporaryFiles, AFileInTheMakingIsLockedAgainstOtherRuns) {
    const TempDirectory dir;
    cli::ReplacementFile file(dir / "out.png");
    const int fd = ::open(file.tempPath().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);  // another open file: another run's view
    ::close(fd);
    EXPECT_EQ(cli::removeStaleTemporaryFiles(dir.path()), 0);  // nor does this run remove it
    EXPECT_TRUE(std::filesystem::exists(file.tempPath()));
}

TEST(StaleTemporaryFiles, AMissingDirectoryRemovesNothing) {
    const TempDirectory dir;
    EXPECT_EQ(cli::removeStaleTemporaryFiles(dir / "none"), 0);
}

}  // namespace
