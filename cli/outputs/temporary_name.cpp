/*
 * Derives a temporary file's name from its inode number and a tag of the running kernel, and tells
 * from a name which kernel made it. Recognition decodes nothing: it checks the form, rebuilds the
 * name from the inode and compares. The tag is worked out on first use and kept for the life of
 * the process.
 */
#include "outputs/temporary_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace cli {
namespace {

constexpr std::string_view kPrefix = ".parquell-";
constexpr std::string_view kSuffix = ".part";
constexpr std::string_view kHexDigits = "0123456789abcdef";
// Sixteen digits hold all 64 mixed bits; twelve hold the tag's low 48. With prefix, dash and
// suffix they must make kTemporaryNameLength, 10 + 16 + 1 + 12 + 5 = 44: the writes into the name
// check no bounds.
constexpr int kInodeDigits = 16;
constexpr int kKernelDigits = 12;

// SplitMix64's finaliser: every bit of the inode number moves every digit of the name. Fixed,
// since runs of other versions of the tool must recognise each other's files.
std::uint64_t mixed(std::uint64_t value) {
    value ^= 0x7061727175656c6cULL;  // "parquell"
    // Each step can be undone (the multipliers are odd), so two different inodes never get the
    // same digits.
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// The boot id's text, read without allocating (a creation window may make the first name).
std::uint64_t readKernelTag() {
    char text[64] = {};
    ssize_t length = -1;
    const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        length = ::read(fd, text, sizeof text - 1);
        ::close(fd);
    }
    // The last byte stays zero, so strlen ends even at a cut-off host name.
    if (length <= 0 && ::gethostname(text, sizeof text - 1) == 0)
        length = static_cast<ssize_t>(::strlen(text));
    std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
    for (ssize_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(text[i]);
        hash *= 0x100000001b3ULL;
    }
    return mixed(hash);
}

// The `count` last hexadecimal digits of `value`.
void writeDigits(std::array<char, kTemporaryNameLength + 1>& name, std::size_t& at,
                 std::uint64_t value, int count) {
    for (int shift = 4 * (count - 1); shift >= 0; shift -= 4)
        name[at++] = kHexDigits[(value >> shift) & 0xF];
}

bool isHex(std::string_view digits) {
    return digits.find_first_not_of(kHexDigits) == std::string_view::npos;
}

}  // namespace

std::uint64_t thisKernelTag() {
    static const std::uint64_t tag = readKernelTag();
    return tag;
}

std::array<char, kTemporaryNameLength + 1> temporaryNameOf(ino_t inode, std::uint64_t kernel) {
    std::array<char, kTemporaryNameLength + 1> name{};
    std::size_t at = 0;
    for (const char c : kPrefix) name[at++] = c;
    writeDigits(name, at, mixed(static_cast<std::uint64_t>(inode)), kInodeDigits);
    name[at++] = '-';
    writeDigits(name, at, kernel, kKernelDigits);
    for (const char c : kSuffix) name[at++] = c;
    return name;
}

std::array<char, kTemporaryNameLength + 1> temporaryNameOf(ino_t inode) {
    return temporaryNameOf(inode, thisKernelTag());
}

TemporaryMaker temporaryMakerOf(std::string_view name, ino_t inode) {
    if (!hasTemporaryNameForm(name)) return TemporaryMaker::kNone;
    const std::array<char, kTemporaryNameLength + 1> own = temporaryNameOf(inode);
    const std::string_view ownName(own.data(), kTemporaryNameLength);
    // These 26 characters are common to names with and without a kernel's tag, so an untagged name
    // with the right inode passes and counts as kOtherKernel.
    const std::string_view inodePart = ownName.substr(0, kPrefix.size() + kInodeDigits);
    if (!name.starts_with(inodePart)) return TemporaryMaker::kNone;
    return name == ownName ? TemporaryMaker::kThisKernel : TemporaryMaker::kOtherKernel;
}

bool hasTemporaryNameForm(std::string_view name) {
    // Prefix and suffix cannot overlap, as the prefix has no '.' after its first character, so the
    // subtraction below never wraps.
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
    const std::string_view inner =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    if (inner.size() == kInodeDigits) return isHex(inner);  // an earlier version's
    return inner.size() == kInodeDigits + 1 + kKernelDigits && inner[kInodeDigits] == '-' &&
           isHex(inner.substr(0, kInodeDigits)) && isHex(inner.substr(kInodeDigits + 1));
}

}  // namespace cli
