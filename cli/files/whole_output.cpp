/*
 * Judges a file by reading it with readImageFile and discarding the result; an exception or a
 * non-regular path means false.
 */
#include "files/whole_output.h"

#include <system_error>

#include "files/image_file.h"

namespace cli {

bool readsWhole(const std::filesystem::path& output) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(output, error)) return false;
    try {
        (void)readImageFile(output, std::nullopt);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace cli
