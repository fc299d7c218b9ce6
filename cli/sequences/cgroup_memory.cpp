#include "sequences/cgroup_memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace cli {
namespace {

// The files of one version's memory controller.
struct MemoryFiles {
    const char* limit;
    const char* usage;
    const char* cacheField;  // in memory.stat: file cache of the group and those below it
};
constexpr MemoryFiles kVersion2{"memory.max", "memory.current", "inactive_file"};
constexpr MemoryFiles kVersion1{"memory.limit_in_bytes", "memory.usage_in_bytes",
                                "total_inactive_file"};

// A hierarchy the process is in: its group's path, and where the hierarchy is mounted.
struct Hierarchy {
    const MemoryFiles* files;
    std::string group;  // as /proc/self/cgroup gives it: "/user.slice/job"
};

struct Mount {
    std::string root;  // the group the mount shows at its mount point
    std::filesystem::path point;
};

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A file holding one number; nothing for "max" (no limit) or anything else.
std::optional<std::uint64_t> readNumber(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text)) return std::nullopt;
    return number(text);
}

std::uint64_t readStatField(const std::filesystem::path& path, std::string_view field) {
    std::ifstream in(path);
    std::string name;
    std::uint64_t value = 0;
    while (in >> name >> value)
        if (name == field) return value;
    return 0;
}

bool hasWord(std::string_view list, std::string_view word) {
    std::istringstream words{std::string(list)};
    std::string item;
    while (std::getline(words, item, ','))
        if (item == word) return true;
    return false;
}

// The kernel writes blanks, tabs, newlines and backslashes of mount paths as octal escapes.
std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto octal = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '7'; };
        if (text[i] == '\\' && i + 3 < text.size() && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                     (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<Hierarchy> hierarchiesOf(const std::filesystem::path& cgroups) {
    std::vector<Hierarchy> found;
    std::ifstream in(cgroups);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string_view controllers =
            std::string_view(line).substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (line.starts_with("0::"))
            found.push_back({&kVersion2, group});
        else if (hasWord(controllers, "memory"))
            found.push_back({&kVersion1, group});
    }
    return found;
}

// The mounts of each version's memory hierarchy, in the mount table's order.
std::vector<std::pair<const MemoryFiles*, Mount>> mountsOf(const std::filesystem::path& mountInfo) {
    std::vector<std::pair<const MemoryFiles*, Mount>> found;
    std::ifstream in(mountInfo);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> before;  // id, parent, device, root, mount point, options...
        std::string field;
        while (fields >> field && field != "-") before.push_back(field);
        std::string type, source, options;
        if (before.size() < 5 || !(fields >> type >> source >> options)) continue;
        const MemoryFiles* files = type == "cgroup2"                                ? &kVersion2
                                   : type == "cgroup" && hasWord(options, "memory") ? &kVersion1
                                                                                    : nullptr;
        if (files != nullptr)
            found.push_back({files, {unescaped(before[3]), unescaped(before[4])}});
    }
    return found;
}

// Whether `group` is `root` or lies below it.
bool within(std::string_view group, std::string_view root) {
    if (root == "/") return group.starts_with('/');
    return group == root || (group.starts_with(root) && group[root.size()] == '/');
}

// The folder of the process's group under a mount that shows it, or the mount's own folder
// where the group lies outside what the mount shows (a cgroup namespace's mount, say).
std::filesystem::path groupFolder(const Hierarchy& hierarchy, const Mount& mount) {
    if (!within(hierarchy.group, mount.root)) return mount.point;
    const std::string below =
        mount.root == "/" ? hierarchy.group : hierarchy.group.substr(mount.root.size());
    const std::filesystem::path relative = std::filesystem::path(below).relative_path();
    for (const std::filesystem::path& part : relative)
        if (part == "..") return mount.point;
    return relative.empty() ? mount.point : mount.point / relative;
}

// The least room under the limits of `folder` and each folder above it up to `top`.
std::optional<std::uint64_t> roomUpTo(const std::filesystem::path& folder,
                                      const std::filesystem::path& top, const MemoryFiles& files) {
    std::optional<std::uint64_t> least;
    for (std::filesystem::path at = folder;; at = at.parent_path()) {
        if (const std::optional<std::uint64_t> limit = readNumber(at / files.limit)) {
            const std::uint64_t usage = readNumber(at / files.usage).value_or(0);
            const std::uint64_t cache = readStatField(at / "memory.stat", files.cacheField);
            const std::uint64_t held = usage > cache ? usage - cache : 0;
            const std::uint64_t room = *limit > held ? *limit - held : 0;
            least = std::min(least.value_or(room), room);
        }
        if (at == top || at == at.parent_path()) break;
    }
    return least;
}

}  // namespace

std::optional<std::uint64_t> cgroupMemoryRoom(const std::filesystem::path& cgroups,
                                              const std::filesystem::path& mountInfo) {
    const std::vector<std::pair<const MemoryFiles*, Mount>> mounts = mountsOf(mountInfo);
    std::optional<std::uint64_t> least;
    for (const Hierarchy& hierarchy : hierarchiesOf(cgroups)) {
        // The mount that shows most closely the process's group: the longest root above it.
        const Mount* best = nullptr;
        for (const auto& [files, mount] : mounts) {
            if (files != hierarchy.files) continue;
            const bool shows = within(hierarchy.group, mount.root);
            const bool bestShows = best != nullptr && within(hierarchy.group, best->root);
            if (best == nullptr || (shows && (!bestShows || mount.root.size() > best->root.size())))
                best = &mount;
        }
        if (best == nullptr) continue;
        const std::optional<std::uint64_t> room =
            roomUpTo(groupFolder(hierarchy, *best), best->point, *hierarchy.files);
        if (room) least = std::min(least.value_or(*room), *room);
    }
    return least;
}

std::optional<std::uint64_t> cgroupMemoryRoom() {
    return cgroupMemoryRoom("/proc/self/cgroup", "/proc/self/mountinfo");
}

}  // namespace cli
