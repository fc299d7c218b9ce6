#include "sequences/frame_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "base/cli_error.h"

namespace cli {
namespace {

using FileId = std::pair<dev_t, ino_t>;

std::optional<FileId> fileId(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

std::filesystem::path normalised(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

std::filesystem::path directoryOf(const std::filesystem::path& path) {
    return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

bool sameDirectory(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::optional<FileId> idA = fileId(a);
    const std::optional<FileId> idB = fileId(b);
    if (idA && idB) return *idA == *idB;
    return normalised(a) == normalised(b);
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The frame whose file name under `pattern` is `name`, if any: the digits between the
// pattern's head and tail, written as the pattern writes that frame.
std::optional<int> frameNamed(const FramePattern& pattern, const std::string& name) {
    const std::string head = std::filesystem::path(pattern.head + "0").filename().string();
    const std::string_view prefix(head.data(), head.size() - 1);
    if (name.size() < prefix.size() + pattern.tail.size() || !name.starts_with(prefix) ||
        !name.ends_with(pattern.tail))
        return std::nullopt;
    const std::string_view digits = std::string_view(name).substr(
        prefix.size(), name.size() - prefix.size() - pattern.tail.size());
    if (!allDigits(digits) || digits.size() > 9) return std::nullopt;
    const int frame = std::stoi(std::string(digits));
    if (std::filesystem::path(pattern.pathOf(frame)).filename() != name) return std::nullopt;
    return frame;
}

}  // namespace

FramePlan::FramePlan(const std::string& input, const std::string& output,
                     const std::optional<FrameList>& frames)
    : input_(input),
      output_(output),
      inputPattern_(findFramePattern(input)),
      outputPattern_(findFramePattern(output)) {
    if (frames) {
        if (!inputPattern_ || !outputPattern_)
            throw UsageError(
                "--frames needs a frame number pattern (#### or %04d) in both "
                "INPUT and OUTPUT");
        frames_ = *frames;
    } else {
        if (inputPattern_ || outputPattern_)
            throw UsageError(quotedPath(inputPattern_ ? input : output) +
                             " holds a frame number pattern: give --frames A-B");
        frames_ = {0};
    }
    refuseOverwritingInputs();
}

FrameFiles FramePlan::operator[](std::size_t index) const {
    const int frame = frames_.at(index);
    if (!inputPattern_) return {frame, input_, output_, frame};
    const auto held = heldInputs_.find(frame);
    const int inputFrame = held == heldInputs_.end() ? frame : held->second;
    return {frame, inputPattern_->pathOf(inputFrame), outputPattern_->pathOf(frame), inputFrame};
}

std::filesystem::path FramePlan::outputDirectory() const {
    // A frame pattern lies in the file name alone, so every frame shares the directory.
    return directoryOf(output_);
}

std::size_t FramePlan::skipFrames(const std::function<bool(const FrameFiles&)>& skip) {
    FrameList kept;
    for (std::size_t i = 0; i < frames_.size(); ++i)
        if (!skip((*this)[i])) kept.push_back(frames_[i]);
    const std::size_t skipped = frames_.size() - kept.size();
    frames_ = std::move(kept);
    return skipped;
}

// An output that names an input, by path or as the same file through a link. Since outputs
// replace their names and never write into an existing file, only a name matters in a
// sequence: the outputs' directory is compared once and each output's name in memory, with no
// look at the disk per frame.
void FramePlan::refuseOverwritingInputs() const {
    const auto refuse = [](const std::filesystem::path& output) {
        return UsageError("output " + quotedPath(output) + " is an input file");
    };
    if (!inputPattern_) {
        const std::optional<FileId> in = fileId(input_);
        const std::optional<FileId> out = fileId(output_);
        if (normalised(input_) == normalised(output_) || (in && out && *in == *out))
            throw refuse(output_);
        return;
    }
    if (!sameDirectory(directoryOf(input_), directoryOf(output_))) return;
    FrameList inputs = frames_;
    std::sort(inputs.begin(), inputs.end());
    for (const int frame : frames_) {
        const std::filesystem::path output = outputPattern_->pathOf(frame);
        const std::optional<int> named = frameNamed(*inputPattern_, output.filename().string());
        if (named && std::binary_search(inputs.begin(), inputs.end(), *named)) throw refuse(output);
    }
}

}  // namespace cli
