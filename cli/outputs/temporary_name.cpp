#include "outputs/temporary_name.h"

#include <cstdint>

namespace cli {
namespace {

constexpr std::string_view kPrefix = ".parquell-";
constexpr std::string_view kSuffix = ".part";
constexpr std::string_view kHexDigits = "0123456789abcdef";

// SplitMix64's finaliser: every bit of the inode number moves every digit of the name. Fixed,
// since runs of other versions of the tool must recognise each other's files.
std::uint64_t mixed(std::uint64_t value) {
    value ^= 0x7061727175656c6cULL;  // "parquell"
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

}  // namespace

std::array<char, kTemporaryNameLength + 1> temporaryNameOf(ino_t inode) {
    std::array<char, kTemporaryNameLength + 1> name{};
    std::size_t at = 0;
    for (const char c : kPrefix) name[at++] = c;
    const std::uint64_t digits = mixed(static_cast<std::uint64_t>(inode));
    for (int shift = 60; shift >= 0; shift -= 4) name[at++] = kHexDigits[(digits >> shift) & 0xF];
    for (const char c : kSuffix) name[at++] = c;
    return name;
}

bool isTemporaryNameOf(std::string_view name, ino_t inode) {
    return name == std::string_view(temporaryNameOf(inode).data(), kTemporaryNameLength);
}

bool hasTemporaryNameForm(std::string_view name) {
    if (name.size() != kTemporaryNameLength || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return false;
    const std::string_view digits = name.substr(kPrefix.size(), 16);
    return digits.find_first_not_of(kHexDigits) == std::string_view::npos;
}

}  // namespace cli
