// Writing a file so that no reader ever sees it half-written: the content goes to a temporary
// file in the target's directory, which is renamed over the target only once it is complete
// and on disk. An existing target stays as it was until then; a failed or interrupted write
// leaves nothing. A target that is a symbolic link is written through, as other tools write
// to a link: the link stays, and the file it leads to is the one replaced so.
#pragma once

#include <filesystem>

namespace cli {

class ReplacementFile {
public:
    // Creates the empty temporary file, open for reading and writing and locked from before its
    // name appears until it is renamed into place, so that no other run takes it for a killed
    // run's (see stale_temporary_files.h); beside the file that the target's links lead to.
    // Throws Failure when that directory cannot be written, or the links lead nowhere (a loop).
    explicit ReplacementFile(const std::filesystem::path& target);
    ~ReplacementFile();  // removes the temporary file unless committed
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Where to write the content, and the open file to write it through.
    const std::filesystem::path& tempPath() const { return temp_; }
    int fd() const { return fd_; }

    // Gives the finished file the permission bits of the file it replaces (if any), and its
    // owner and group as far as this process may, flushes it to disk, closes it and renames it
    // to the target. Throws Failure naming the target and the reason, after which the
    // destructor still removes the temporary file.
    void commit();

private:
    std::filesystem::path target_;  // the file replaced, its links followed
    std::filesystem::path temp_;
    int fd_ = -1;
    int guard_ = -1;  // has a fatal signal remove the temporary file (interrupted_writes.h)
    bool committed_ = false;
};

}  // namespace cli
