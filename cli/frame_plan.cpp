/*
 * Pairs every input path with the output path it renders to. Whether both paths hold a
 * placeholder, together with --frames, decides between a sequence and a single image; a mix of the
 * two throws. The finished list is then checked as a whole for outputs that are also inputs.
 */
#include "frame_plan.h"

#include <sys/stat.h>

#include <set>
#include <utility>

#include "cli_error.h"

namespace cli {
namespace {

using FileId = std::pair<dev_t, ino_t>;

// stat follows symbolic links, and hard links share an inode, so two names of one file give the
// same pair. A path that cannot be examined gives none.
std::optional<FileId> fileId(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// Needs no existing file, so it also matches paths that fileId cannot identify.
std::filesystem::path normalised(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

// An output that names an input, by path or as the same file through a link.
void refuseOverwritingInputs(const std::vector<FrameFiles>& files) {
    // All inputs are gathered before any output is checked, as one frame may write what another
    // reads: with a%d.png to a1%d.png, frame 1 writes a11.png, the input of frame 11.
    std::set<FileId> inputIds;
    std::set<std::filesystem::path> inputPaths;
    for (const FrameFiles& f : files) {
        if (const auto id = fileId(f.input)) inputIds.insert(*id);
        inputPaths.insert(normalised(f.input));
    }
    for (const FrameFiles& f : files) {
        const auto id = fileId(f.output);
        if (inputPaths.contains(normalised(f.output)) || (id && inputIds.contains(*id)))
            throw UsageError("output '" + f.output.string() + "' is an input file");
    }
}

}  // namespace

std::vector<FrameFiles> planFrames(const std::string& input, const std::string& output,
                                   const std::optional<FrameList>& frames) {
    const std::optional<FramePattern> inputPattern = findFramePattern(input);
    const std::optional<FramePattern> outputPattern = findFramePattern(output);
    std::vector<FrameFiles> files;
    if (frames) {
        if (!inputPattern || !outputPattern)
            throw UsageError(
                "--frames needs a frame number pattern (#### or %04d) in both "
                "INPUT and OUTPUT");
        for (const int frame : *frames)
            files.push_back({frame, inputPattern->pathOf(frame), outputPattern->pathOf(frame)});
    } else {
        if (inputPattern || outputPattern)
            throw UsageError("'" + (inputPattern ? input : output) +
                             "' holds a frame number pattern: give --frames A-B");
        files.push_back({0, input, output});
    }
    refuseOverwritingInputs(files);
    return files;
}

}  // namespace cli
