/*
 * Turns a count of seconds since 1970 into date text in UTC, and keeps the text made from the
 * environment for the life of the process.
 */
#include "files/source_date.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/cli_error.h"

namespace cli {

std::optional<std::string> dateTimeOfEpoch(std::string_view seconds) {
    if (seconds.empty()) return std::nullopt;
    const auto refuse = [&] {
        return UsageError("SOURCE_DATE_EPOCH expects whole seconds since 1970, not '" +
                          std::string(seconds) + "'");
    };
    long long value = 0;
    // from_chars stops at the first character that is no digit, so the test of `end` refuses "12s"
    // and "1.5".
    const auto [end, error] =
        std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
    // Seconds before 1970 are no time since it (a negative value dated files 1969).
    if (error != std::errc() || end != seconds.data() + seconds.size() || value < 0)
        throw refuse();
    const auto time = static_cast<std::time_t>(value);
    std::tm utc{};
    // tm_year counts from 1900: the bounds are the years 0 to 9999, which fit the four digits
    // printed below.
    if (::gmtime_r(&time, &utc) == nullptr || utc.tm_year < -1900 || utc.tm_year > 9999 - 1900)
        throw refuse();
    char text[32];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

const std::optional<std::string>& sourceDateTime() {
    // A refused value throws out of the initialiser, so the next call tries again.
    static const std::optional<std::string> dateTime = [] {
        const char* value = std::getenv("SOURCE_DATE_EPOCH");
        return dateTimeOfEpoch(value == nullptr ? "" : value);
    }();
    return dateTime;
}

}  // namespace cli
