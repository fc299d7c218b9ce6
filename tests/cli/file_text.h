// Reading what a test's files and the tool's messages hold.
#pragma once

#include <filesystem>
#include <string>

// A file's bytes, all of them; empty for a file that cannot be read.
std::string contents(const std::filesystem::path& path);

// The last line of a text, without its newline: the one where the tool says what failed.
std::string lastLine(std::string text);
