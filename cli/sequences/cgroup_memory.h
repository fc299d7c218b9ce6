// The memory limits of the control groups a process is in, as the kernel kills by them: cgroup
// v2 and v1's memory controller (hybrid hierarchies have both), wherever each hierarchy is
// mounted, the process's own group and every group above it up to the mount's root.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace cli {

// The least room left under any of those limits: the limit less what the group holds, not
// counting the file cache it can drop. Nothing when no group sets a limit that can be read.
std::optional<std::uint64_t> cgroupMemoryRoom();

// The same from a process's cgroup list (/proc/self/cgroup) and mount table
// (/proc/self/mountinfo).
std::optional<std::uint64_t> cgroupMemoryRoom(const std::filesystem::path& cgroups,
                                              const std::filesystem::path& mountInfo);

}  // namespace cli
