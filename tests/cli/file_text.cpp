/*
 * Reads a file whole in binary mode, so no byte is translated, and finds a text's last line after
 * dropping the newlines that end it.
 */
#include "file_text.h"

#include <fstream>
#include <iterator>

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string lastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t newline = text.find_last_of('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}
