/*
 * Quotes words for a POSIX shell, leaving those made only of harmless characters readable.
 */
#include "farm/shell_words.h"

namespace cli {
namespace {

bool plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-+:,./@%").find(c) != std::string_view::npos;
}

}  // namespace

std::string shellWord(std::string_view word) {
    // An empty word counts as not plain and becomes '', since written bare it would vanish from
    // the command.
    bool allPlain = !word.empty();
    for (const char c : word) allPlain = allPlain && plain(c);
    if (allPlain) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) {
        // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string shellCommand(std::span<const std::string> words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        text += shellWord(word);
    }
    return text;
}

}  // namespace cli
