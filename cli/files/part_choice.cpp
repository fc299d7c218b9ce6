/*
 * Finds a part by comparing the user's text with each subimage's name in turn, gathering the names
 * passed over for the failure's message, and reads the text as an index only once no name has
 * matched.
 */
#include "files/part_choice.h"

#include <charconv>

#include "base/cli_error.h"

namespace cli {

std::string subimageName(const OIIO::ImageSpec& spec) {
    const std::string name(spec.get_string_attribute("oiio:subimagename"));
    return name.empty() ? std::string(spec.get_string_attribute("name")) : name;
}

std::size_t chosenPart(const std::filesystem::path& file,
                       std::span<const OIIO::ImageSpec> subimages, const std::string& choice) {
    std::string names;
    for (std::size_t i = 0; i < subimages.size(); ++i) {
        const std::string name = subimageName(subimages[i]);
        if (name == choice) return i;
        if (!name.empty()) names += (names.empty() ? "" : ", ") + name;
    }
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(choice.data(), choice.data() + choice.size(), number);
    // The whole text must be the number: for "1a" from_chars stops at the a, short of the end, and
    // the choice fails. With three subimages 2 is the last index taken.
    if (error == std::errc{} && end == choice.data() + choice.size() && number < subimages.size())
        return number;
    const std::string count = std::to_string(subimages.size());
    throw Failure(quotedPath(file) + " holds no part '" + choice + "': it holds " + count +
                  (subimages.size() == 1 ? " part, 0"
                                         : " parts, 0 to " + std::to_string(subimages.size() - 1)) +
                  (names.empty() ? ", without names" : ", named " + names));
}

}  // namespace cli
