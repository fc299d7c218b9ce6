#include "outputs/temporary_name.h"

#include <charconv>

namespace cli {
namespace {

constexpr std::string_view kPrefix = ".parquell-";
constexpr std::string_view kSuffix = ".part";

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string temporaryName(pid_t pid, unsigned long serial) {
    return std::string(kPrefix) + std::to_string(pid) + "-" + std::to_string(serial) +
           std::string(kSuffix);
}

std::optional<pid_t> temporaryNameOwner(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || !allDigits(name.substr(0, dash)) ||
        !allDigits(name.substr(dash + 1)))
        return std::nullopt;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    if (ec != std::errc{} || end != name.data() + dash || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace cli
