// Reading a command's arguments: options as "--name value" or "--name=value", and positional
// arguments. Every malformed or out-of-range argument is a UsageError naming it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One argument as taken: an option with its value when that came apart ("--tiling unfold"
// is one of two words), or a positional argument; "--" is none.
struct TakenArgument {
    std::size_t first = 0;  // its first word
    std::size_t words = 1;
    bool positional = false;
};

class Arguments {
public:
    explicit Arguments(std::span<const std::string> args);

    bool empty() const { return next_ >= args_.size(); }
    // Whether the next argument is an option: it starts with '-' ("--name", "-h", a mistyped
    // "-e"); "--" ends the options, and a lone "-" is positional.
    bool nextIsOption();
    // The next option's name, "--name"; a "=value" part is kept for value().
    std::string_view takeOption();
    // The value of the option just taken: its "=value" part, else the next argument.
    std::string_view takeValue();
    // For options without a value: refuses a "=value" part.
    void refuseValue() const;
    std::string_view takePositional();
    // What has been taken, in order, for a command that passes arguments on.
    const std::vector<TakenArgument>& taken() const { return taken_; }

private:
    std::span<const std::string> args_;
    std::size_t next_ = 0;
    bool optionsEnded_ = false;
    std::string_view option_;
    std::optional<std::string_view> inlineValue_;
    std::vector<TakenArgument> taken_;
};

// Whether the arguments ask for help ("--help" or "-h" before any "--").
bool asksForHelp(std::span<const std::string> args);

// A whole number in [min, max]; `what` names the option in messages.
long parseWholeNumber(std::string_view what, std::string_view text, long min, long max);

// A decimal number in [min, max], fractions allowed; a trailing '%' is accepted and ignored.
double parseDecimal(std::string_view what, std::string_view text, double min, double max);

}  // namespace cli
