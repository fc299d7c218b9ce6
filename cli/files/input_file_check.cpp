/*
 * Asks the file system what a path names and throws Failure unless it is a regular file, with a
 * message that tells a missing path, another stat error, a directory and a special file apart.
 * stat follows symbolic links, so a link to a regular file passes.
 */
#include "files/input_file_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/cli_error.h"

namespace cli {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "of another kind";
}

}  // namespace

void requireRegularInput(const std::filesystem::path& path) {
    const std::string quoted = std::string("'").append(path.string()).append("'");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Copied at once, since building the message strings below may change errno.
        const int error = errno;
        if (error == ENOENT) throw Failure("input not found: " + quoted);
        throw Failure("cannot read " + quoted + ": " + std::generic_category().message(error));
    }
    if (S_ISDIR(info.st_mode)) throw Failure("input is a directory: " + quoted);
    if (!S_ISREG(info.st_mode)) {
        std::string message = "input is not a regular file: ";
        message.append(quoted).append(" is ").append(kindOf(info.st_mode));
        throw Failure(message);
    }
}

}  // namespace cli
