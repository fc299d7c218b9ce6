/*
 * Walks a command's words with one cursor and turns their text into checked numbers. A caller asks
 * nextIsOption() first, then takes an option and its value, or a positional; the state left by
 * takeOption() decides what takeValue() and refuseValue() do. The returned views point into the
 * caller's strings, which must outlive them.
 */
#include "base/arguments.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "base/cli_error.h"

namespace cli {
namespace {

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

template <typename Number>
std::string rangeText(Number min, Number max) {
    const auto text = [](Number n) {
        std::string s = std::to_string(n);
        if constexpr (std::is_floating_point_v<Number>) {
            // std::to_string writes six decimals, so 100.000000 becomes "100." here and "100"
            // below, while 0.500000 becomes "0.5".
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') s.pop_back();
        }
        return s;
    };
    return text(min) + " to " + text(max);
}

}  // namespace

Arguments::Arguments(std::span<const std::string> args) : args_(args) {}

bool Arguments::nextIsOption() {
    if (empty() || optionsEnded_) return false;
    const std::string& next = args_[next_];
    // Consumes the "--" itself, so empty() can turn true after this call; check it again before
    // taking a positional.
    if (next == "--") {
        optionsEnded_ = true;
        ++next_;
        return false;
    }
    return next.size() > 1 && next.front() == '-';
}

// Needs a word left to read. "--name=" keeps an empty inline value, so takeValue() returns that
// and leaves the next word alone.
std::string_view Arguments::takeOption() {
    taken_.push_back({next_, 1, false});
    const std::string_view arg = args_[next_++];
    const std::size_t equals = arg.find('=');
    option_ = arg.substr(0, equals);
    inlineValue_.reset();
    if (equals != std::string_view::npos) inlineValue_ = arg.substr(equals + 1);
    return option_;
}

std::string_view Arguments::takeValue() {
    if (inlineValue_) return *inlineValue_;
    if (empty()) throw UsageError("option " + std::string(option_) + " needs a value");
    // Accepts a next word that starts with '-', so negative numbers work as values.
    if (!taken_.empty()) ++taken_.back().words;
    return args_[next_++];
}

void Arguments::refuseValue() const {
    if (inlineValue_) throw UsageError("option " + std::string(option_) + " takes no value");
}

std::string_view Arguments::takePositional() {
    taken_.push_back({next_, 1, true});
    return args_[next_++];
}

bool asksForHelp(std::span<const std::string> args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

long parseWholeNumber(std::string_view what, std::string_view text, long min, long max) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow from_chars leaves value at 0, so the error code has to be tested as well as the
    // bounds.
    if (ec == std::errc::result_out_of_range ||
        (ec == std::errc{} && end == text.data() + text.size() && (value < min || value > max)))
        throw UsageError(std::string(what) + " " + quoted(text) + " is out of range (" +
                         rangeText(min, max) + ")");
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        throw UsageError(std::string(what) + " expects a whole number, not " + quoted(text));
    return value;
}

double parseDecimal(std::string_view what, std::string_view text, double min, double max) {
    std::string_view number = text;
    if (number.ends_with('%')) number.remove_suffix(1);
    double value = 0.0;
    // The fixed format stops at an exponent: "1e3" leaves "e3" unread and is refused. "nan" and
    // "inf" do parse, hence the isfinite test; NaN would pass both range comparisons.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::fixed);
    if (ec != std::errc{} || end != number.data() + number.size() || number.empty() ||
        !std::isfinite(value))
        throw UsageError(std::string(what) + " expects a number, not " + quoted(text));
    if (value < min || value > max)
        throw UsageError(std::string(what) + " " + quoted(text) + " is out of range (" +
                         rangeText(min, max) + ")");
    return value;
}

}  // namespace cli
