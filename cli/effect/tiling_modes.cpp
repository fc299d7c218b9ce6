#include "effect/tiling_modes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include "base/cli_error.h"
#include "base/nearest_name.h"
#include "tiling_mode_table.h"

namespace cli {
namespace {

// The effect's modes without the separator.
constexpr std::array<TilingModeEntry, kTilingModes.size() - 1> kModes = [] {
    std::array<TilingModeEntry, kTilingModes.size() - 1> modes{};
    std::size_t count = 0;
    for (const TilingModeFacts& mode : kTilingModes) {
        if (mode.value == TILING_SEPARATOR) continue;
        modes[count++] = {mode.value, mode.popupName, mode.blendedSeams != BlendedSeams::None};
    }
    return modes;
}();

// Lower case with blanks, dashes and underscores dropped: "Checker Flip H" -> "checkerfliph".
std::string matchKey(std::string_view text) {
    std::string key;
    for (char c : text) {
        if (c == ' ' || c == '-' || c == '_' || c == '\t') continue;
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

// The mode's name as the command line writes it: "Checker Flip H" -> "checker-flip-h".
std::string dashedName(std::string_view name) {
    std::string dashed;
    for (char c : name)
        dashed += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return dashed;
}

// Words that other tools use for a layout the effect has: ffmpeg's and ImageMagick's mirror
// and reflect are Unfold's mirrored copies, their tile and wrap are Repeat.
struct ModeWord {
    std::string_view word;
    TilingMode mode;
};
constexpr ModeWord kOtherToolsWords[] = {
    {"mirror", TILING_UNFOLD},
    {"reflect", TILING_UNFOLD},
    {"tile", TILING_REPEAT},
    {"wrap", TILING_REPEAT},
};

// The mode a mistyped name or another tool's word most likely means.
std::optional<std::string> suggestedMode(const std::string& key) {
    for (const ModeWord& word : kOtherToolsWords)
        if (key == word.word) return dashedName(findTilingMode(word.mode)->name);
    std::vector<std::string> keys;
    for (const TilingModeEntry& entry : kModes) keys.push_back(matchKey(entry.name));
    const std::optional<std::string> nearest = nearestName(key, keys);
    if (!nearest) return std::nullopt;
    const auto entry = std::find_if(kModes.begin(), kModes.end(), [&](const TilingModeEntry& e) {
        return matchKey(e.name) == *nearest;
    });
    return dashedName(entry->name);
}

}  // namespace

std::span<const TilingModeEntry> tilingModes() { return kModes; }

const TilingModeEntry* findTilingMode(TilingMode value) {
    const auto* it = std::find_if(kModes.begin(), kModes.end(),
                                  [value](const TilingModeEntry& e) { return e.value == value; });
    return it == kModes.end() ? nullptr : it;
}

TilingMode parseTilingMode(std::string_view text) {
    TilingMode number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool isNumber = ec == std::errc{} && end == text.data() + text.size();
    if ((isNumber && number == TILING_SEPARATOR) || text == "(-")
        throw UsageError("tiling mode 12 is the host menu's separator line, not a mode");
    if (isNumber) {
        if (findTilingMode(number) == nullptr)
            throw UsageError("tiling mode number out of range: " + std::string(text) +
                             " (1 to 17, except 12)");
        return number;
    }
    const std::string key = matchKey(text);
    for (const TilingModeEntry& entry : kModes)
        if (!key.empty() && matchKey(entry.name) == key) return entry.value;
    std::string message = "unknown tiling mode: '" + std::string(text) + "'";
    if (const std::optional<std::string> suggestion = suggestedMode(key))
        message += ": did you mean '" + *suggestion + "'?";
    throw UsageError(message + " (see 'parquell modes')");
}

}  // namespace cli
