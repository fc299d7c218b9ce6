/*
 * Tests how much memory the cgroup limits leave to a process, on fake cgroup trees instead of the
 * machine's own. Each table entry holds the texts of two /proc files, the tree's files and the
 * expected room. The one test writes them into a fresh temporary folder, puts the tree's real path
 * into the mount table and hands both text files to cgroupMemoryRoom, which must find the tree
 * through them alone.
 */
#include "sequences/cgroup_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "temp_directory.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// Parent folders are made on the way, so a case can list nested files in any order. The stream is
// a temporary that closes at the end of its statement, so the text is in the file before anything
// reads it.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// One file of a fake cgroup tree, relative to the tree's folder.
struct TreeFile {
    std::string path;
    std::string text;
};

struct Case {
    const char* what;
    std::string cgroups;    // /proc/self/cgroup
    std::string mountInfo;  // /proc/self/mountinfo, "@" standing for the tree's folder
    std::vector<TreeFile> files;
    // No value means that no memory hierarchy was found, which differs from 0, a limit already
    // used up.
    std::optional<std::uint64_t> room;
};

std::string mib(std::uint64_t count) { return std::to_string(count * kMiB); }

// The mount table's lines for a tmpfs over the tree and, after it, `more`.
std::string mounts(const std::string& more) {
    return "36 27 0:32 / @ rw,relatime - tmpfs tmpfs rw,mode=755\n" + more;
}

// These strings must stay above kCases: objects of one file are initialised in the order of their
// definitions, and the table is built from them.
const std::string kUnified = "46 36 0:42 / @/unified rw,relatime - cgroup2 cgroup2 rw\n";
const std::string kMemoryV1 = "40 36 0:36 / @/memory rw,relatime - cgroup cgroup rw,memory\n";
// A v1 hierarchy without the memory controller. The hybrid case puts a 1 MiB limit into it, which
// must not count.
const std::string kCpuV1 = "37 36 0:33 / @/cpu rw,relatime - cgroup cgroup rw,cpu,cpuacct\n";

// The sums in MiB: the first case leaves 800 - (300 - 100) = 600, the hybrid one 800 - 100 - 0 =
// 700. In the third, group a leaves 300 - 100 = 200 while b has no limit. With both versions, v1
// leaves 900 and v2 600 - 700, which is held at 0 instead of wrapping. A missing usage file counts
// as nothing used, so the huge v1 number comes back whole.
const Case kCases[] = {
    {"v2: the limit less what the group holds but its file cache",
     "0::/user.slice/job\n",
     mounts(kUnified),
     {{"unified/user.slice/job/memory.max", mib(800)},
      {"unified/user.slice/job/memory.current", mib(300)},
      {"unified/user.slice/job/memory.stat", "anon 1\ninactive_file " + mib(100) + "\n"}},
     800 * kMiB - 200 * kMiB},
    {"v1 in a hybrid hierarchy, v2 without a limit",
     "5:cpu,cpuacct:/\n4:memory:/render/node\n0::/\n",
     mounts(kCpuV1 + kMemoryV1 + kUnified),
     {{"memory/render/node/memory.limit_in_bytes", mib(800)},
      {"memory/render/node/memory.usage_in_bytes", mib(100)},
      {"memory/render/node/memory.stat", "total_inactive_file 0\n"},
      {"unified/memory.max", "max"},
      {"cpu/render/node/memory.limit_in_bytes", mib(1)}},
     700 * kMiB},
    {"a group above the process's sets the tighter limit",
     "0::/a/b\n",
     mounts(kUnified),
     {{"unified/a/memory.max", mib(300)},
      {"unified/a/memory.current", mib(100)},
      {"unified/a/b/memory.max", "max"},
      {"unified/a/b/memory.current", mib(50)}},
     200 * kMiB},
    {"a container's mount shows its own group at the mount point, a path with a blank",
     "4:memory:/docker/abc\n",
     mounts("40 36 0:36 /docker/abc @/mem\\040v1 rw - cgroup cgroup rw,memory\n"),
     {{"mem v1/memory.limit_in_bytes", mib(500)}, {"mem v1/memory.usage_in_bytes", mib(100)}},
     400 * kMiB},
    {"the least room of both versions",
     "4:memory:/\n0::/job\n",
     mounts(kMemoryV1 + kUnified),
     {{"memory/memory.limit_in_bytes", mib(900)},
      {"unified/job/memory.max", mib(600)},
      {"unified/job/memory.current", mib(700)}},
     0},
    {"no limit anywhere",
     "4:memory:/\n0::/job\n",
     mounts(kMemoryV1 + kUnified),
     {{"memory/memory.limit_in_bytes", "9223372036854771712"}, {"unified/job/memory.max", "max"}},
     9223372036854771712u},
    {"no memory hierarchy mounted", "4:memory:/\n0::/\n", mounts(kCpuV1), {}, std::nullopt},
};

TEST(CgroupMemory, TheLeastRoomOfEveryLimitAboveTheProcessWhereverItIsMounted) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const TempDirectory dir;
        const std::filesystem::path tree = dir / "tree";
        std::string mountInfo = c.mountInfo;
        for (std::size_t at = mountInfo.find('@'); at != std::string::npos;
             at = mountInfo.find('@', at))
            mountInfo.replace(at, 1, tree.string());
        writeText(dir / "cgroup", c.cgroups);
        writeText(dir / "mountinfo", mountInfo);
        for (const TreeFile& file : c.files) writeText(tree / file.path, file.text);
        EXPECT_EQ(cli::cgroupMemoryRoom(dir / "cgroup", dir / "mountinfo"), c.room);
    }
}

}  // namespace
