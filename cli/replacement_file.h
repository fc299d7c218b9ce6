// Writing a file so that no reader ever sees it half-written: the content goes to a temporary
// file in the target's directory, which is renamed over the target only once it is complete.
// An existing target stays as it was until then; a failed or interrupted write leaves nothing.
#pragma once

#include <filesystem>

namespace cli {

class ReplacementFile {
public:
    // Creates the empty temporary file. Throws Failure when the directory cannot be written.
    explicit ReplacementFile(std::filesystem::path target);
    ~ReplacementFile();  // removes the temporary file unless committed
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Where to write the content.
    const std::filesystem::path& tempPath() const { return temp_; }

    // Flushes the finished temporary file to disk and renames it to the target.
    // Throws Failure, after which the destructor still removes the temporary file.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int slot_ = -1;  // in the registry that removes temporary files on SIGINT/SIGTERM/SIGHUP
    bool committed_ = false;
};

// Removes the temporary files of unfinished writes when the process is interrupted, then ends
// it as the signal would have. Installed once, at the start of a command that writes files.
void removeTemporaryFilesOnInterrupt();

}  // namespace cli
