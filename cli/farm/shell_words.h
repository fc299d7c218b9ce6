// Words written into a shell script so that the shell reads them back exactly as they were:
// spaces, quotes, '$', backquotes, globs and newlines in a path change nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cli {

// The word as it stands where it holds only characters that no shell treats specially, else
// in single quotes, each single quote in it written as '\''.
std::string shellWord(std::string_view word);

// The words, each as shellWord writes it, separated by single spaces.
std::string shellCommand(std::span<const std::string> words);

}  // namespace cli
