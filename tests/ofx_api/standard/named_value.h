// A name and its value as text, so that strings and numbers compare alike.
#pragma once

#include <string>
#include <vector>

struct NamedValue {
    std::string name;
    std::string value;
    bool operator==(const NamedValue&) const = default;
};

inline std::string valueText(const char* text) { return text; }
inline std::string valueText(int number) { return std::to_string(number); }

// Built in two translation units, one seeing our declarations and one the standard's: the
// standard's names are macros, which would replace ours in a unit that sees both.
std::vector<NamedValue> ourValues();
std::vector<NamedValue> standardValues();
