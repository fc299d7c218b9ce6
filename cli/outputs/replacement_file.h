// Writing a file so that no reader ever sees it half-written: the content goes to a temporary
// file in the target's directory, which is renamed over the target only once it is complete
// and on disk. An existing target stays as it was until then; a failed or interrupted write
// leaves nothing.
#pragma once

#include <filesystem>

namespace cli {

class ReplacementFile {
public:
    // Creates the empty temporary file, open for reading and writing and locked for as long as
    // this process has it open (see stale_temporary_files.h). Throws Failure when the directory
    // cannot be written.
    explicit ReplacementFile(std::filesystem::path target);
    ~ReplacementFile();  // removes the temporary file unless committed
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Where to write the content, and the open file to write it through.
    const std::filesystem::path& tempPath() const { return temp_; }
    int fd() const { return fd_; }

    // Gives the finished file the permission bits of the file it replaces (if any), flushes it
    // to disk, closes it and renames it to the target. Throws Failure naming the target and the
    // reason, after which the destructor still removes the temporary file.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    int slot_ = -1;  // in the registry that removes temporary files on a fatal signal
    bool committed_ = false;
};

// Removes the temporary files of unfinished writes when the process gets SIGINT, SIGTERM,
// SIGHUP or SIGQUIT, then ends it as the signal would have. A signal that was ignored when the
// process started (as under nohup) stays ignored. Installed once, at the start of a command
// that writes files.
void removeTemporaryFilesOnInterrupt();

}  // namespace cli
