/*
 * Renders one image or a range of frames through the effect and writes the results. runRender
 * parses the arguments, copies standard input into memory if that is the input, and hands over to
 * RenderCommand, whose constructor makes the checks and settles which frames are left to do. run()
 * applies the effect's settings to one renderer and sends the frames through renderFile, directly
 * for a single image or from jobs that draw on a shared counter. Those jobs share the renderer, a
 * memory budget and the record of written frames, from which run() prints its warnings and
 * summary.
 */
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>

#include "base/arguments.h"
#include "base/cli_error.h"
#include "base/standard_streams.h"
#include "commands/commands.h"
#include "commands/frame_outputs.h"
#include "commands/frame_progress.h"
#include "commands/help_text.h"
#include "commands/progress_bar.h"
#include "commands/render_options.h"
#include "commands/render_summary.h"
#include "effect/effect_runner.h"
#include "effect/layer_cap.h"
#include "effect/ofx_effect_runner.h"
#include "effect/plugin_location.h"
#include "effect/square_tiles.h"
#include "effect/tiling_modes.h"
#include "files/image_file.h"
#include "files/orientation.h"
#include "files/output_spec.h"
#include "files/source_date.h"
#include "files/whole_output.h"
#include "outputs/interrupted_writes.h"
#include "outputs/memory_file.h"
#include "outputs/stale_temporary_files.h"
#include "sequences/frame_inputs.h"
#include "sequences/frame_memory.h"
#include "sequences/frame_plan.h"
#include "sequences/held_frame_time.h"
#include "sequences/job_count.h"
#include "sequences/job_threads.h"
#include "sequences/memory_budget.h"

namespace cli {
namespace {

// The output directory exists and takes new files, before any frame is rendered; what killed
// runs left in it is cleared away, but for the files that this run reads or writes.
void prepareOutputDirectory(const std::filesystem::path& directory, const FramePlan& files) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        throw Failure(
            "output directory " + quotedPath(directory) + " " +
            (std::filesystem::exists(directory, error) ? "is not a directory" : "does not exist"));
    if (::access(directory.c_str(), W_OK | X_OK) != 0)
        throw Failure("cannot write in directory " + quotedPath(directory) + ": " +
                      std::generic_category().message(errno));
    // Files are matched by device and inode, not by name, so a file that the run reaches through
    // another path, such as a hard link, is spared too.
    const auto usedByRun = [&files](dev_t device, ino_t inode) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const FrameFiles frame = files[i];
            if (isFile(frame.input, device, inode) || isFile(frame.output, device, inode))
                return true;
        }
        return false;
    };
    removeStaleTemporaryFiles(directory, usedByRun);
}

// An output that is a directory cannot be replaced: found before its frame is read.
void refuseDirectoryOutput(const std::filesystem::path& output) {
    if (isStandardStream(output)) return;
    std::error_code error;
    if (std::filesystem::is_directory(output, error))
        throw Failure("output is a directory: " + quotedPath(output));
}

// The methods that render are const, because the jobs of a sequence call renderFile on the same
// object at once; what they change lies in the budget, the frame's own outcome and, under a lock,
// the record of written frames.
class RenderCommand {
public:
    explicit RenderCommand(RenderOptions options)
        : options_(std::move(options)),
          files_(planFrames(options_.input, options_.output, options_.frames)),
          format_(options_.format ? outputFormatNamed(*options_.format)
                                  : outputFormatOf(options_.output)),
          showProgress_(ProgressBar::wanted(stderr, options_.quiet)) {
        if (options_.outDepth && !format_.holds(*options_.outDepth))
            throw UsageError(std::string(format_.name) + " cannot hold " +
                             std::string(sampleDepthText(*options_.outDepth)) +
                             " pixels (it holds " + format_.depthsText() + ")");
        checkCompression(format_, options_.compression);
        (void)sourceDateTime();  // a malformed value is refused before any file is written
        // Comes after the checks of the options, because it may delete files, which a command
        // refused for its options should not do. Standard output has no directory to prepare.
        if (!isStandardStream(options_.output))
            prepareOutputDirectory(files_.outputDirectory(), files_);
        if (!options_.frames) refuseDirectoryOutput(options_.output);
        // The gaps are looked for while the plan still holds the whole range; after
        // skipFinishedFrames it holds only the frames left to render, and that shorter plan is
        // what checkFrameInputs is given.
        const FrameGaps gaps =
            options_.frames ? findFrameGaps(files_, options_.missingFrames) : FrameGaps{};
        if (options_.skipExisting) skipFinishedFrames();
        if (options_.frames)
            gaps_ = checkFrameInputs(files_, gaps, options_.missingFrames,
                                     {options_.effect, options_.downsample, options_.acceptCap,
                                      options_.window, options_.part});
    }

    int run() {
        const TilingModeEntry& mode = *findTilingMode(options_.effect.mode);
        if (options_.effect.blendPercent > 0.0 && !mode.blends)
            std::fprintf(stderr,
                         "parquell render: warning: --blend has no effect in %s (the host greys "
                         "out \"Blend Borders\" for it)\n",
                         std::string(mode.name).c_str());
        if (files_.empty()) {
            if (!options_.quiet) {
                const std::string what =
                    options_.frames
                        ? "the outputs of all " + std::to_string(skipped_) + " frames exist"
                        : quotedPath(options_.output) + " exists";
                std::printf("nothing to render: %s\n", what.c_str());
            }
            return kExitSuccess;
        }
        if (options_.memoryLimit)
            if (const auto warning = memoryLimitWarning(*options_.memoryLimit))
                std::fprintf(stderr, "parquell render: warning: %s\n", warning->c_str());
        removeTemporaryFilesOnInterrupt();
        // A closed pipe fails the write with a message, not the process with a signal.
        if (isStandardStream(options_.output)) std::signal(SIGPIPE, SIG_IGN);
        setExrThreads(options_.frames ? kExrThreadsByDefault : coreCount());
        const std::unique_ptr<FrameRenderer> renderer = makeRenderer();
        FrameRenderer& runner = *renderer;
        // The settings are applied once, before the renderer is shared: from here on the frames
        // see it as const, and several jobs may use it side by side.
        runner.apply(options_.effect);
        MemoryBudget budget(options_.memoryLimit.value_or(defaultMemoryBudget()));
        // The clock starts after the renderer is made and set up, so the seconds in the summary
        // cover the frames alone.
        const auto start = std::chrono::steady_clock::now();
        const WrittenFrames written =
            options_.frames ? renderSequence(runner, budget) : renderSingle(runner, budget);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        std::vector<std::string> messages = written.messages();
        if (auto warning = written.sizeWarning()) messages.push_back(std::move(*warning));
        // One set serves warnings and notes, so a text shown as a warning does not come back as a
        // note. Warnings are printed even with --quiet, notes are not.
        std::set<std::string> shown;
        for (const std::string& message : messages)
            if (shown.insert(message).second)
                std::fprintf(stderr, "parquell render: warning: %s\n", message.c_str());
        std::vector<std::string> notes = written.notes();
        for (std::string& note : runner.notes()) notes.push_back(std::move(note));
        for (const std::string& note : notes)
            if (!options_.quiet && shown.insert(note).second)
                std::fprintf(stderr, "parquell render: note: %s\n", note.c_str());
        if (!options_.quiet) {
            std::string frames;
            if (options_.frames) {
                frames =
                    std::to_string(files_.size()) + (files_.size() == 1 ? " frame" : " frames");
                if (skipped_ > 0) frames += " (" + std::to_string(skipped_) + " already written)";
                if (!gaps_.empty())
                    frames += " (" + std::to_string(gaps_.size()) +
                              (options_.missingFrames == MissingFrames::kSkip
                                   ? " skipped"
                                   : " held from the frame before") +
                              ", inputs missing: " + frameListText(gaps_) + ")";
                frames += ", ";
            }
            const std::optional<ResultSize> cutFrom = written.cutFrom();
            const std::string capped = cutFrom ? ", capped from " + std::to_string(cutFrom->width) +
                                                     "x" + std::to_string(cutFrom->height)
                                               : "";
            // Standard output holds the image: the summary goes beside the warnings.
            const bool standardOutput = isStandardStream(options_.output);
            std::fprintf(standardOutput ? stderr : stdout, "wrote %s: %s%s%s, %s, %.2f s\n",
                         standardOutput ? "standard output" : options_.output.c_str(),
                         frames.c_str(), written.sizesAndDepths().c_str(), capped.c_str(),
                         describeSettings(options_.effect, options_.downsample).c_str(),
                         elapsed.count());
        }
        return gaps_.empty() ? kExitSuccess : kExitGaps;
    }

private:
    // A frame is written when its output reads whole; one cut short or damaged is rendered
    // again.
    void skipFinishedFrames() {
        // The finished frames leave the plan, so files_.size() then counts those still to render
        // and skipped_ those that left.
        skipped_ = files_.skipFrames([](const FrameFiles& f) { return readsWhole(f.output); });
    }

    // The module of the chosen host: the one --module names, else the tool's own.
    std::unique_ptr<FrameRenderer> makeRenderer() const {
        if (options_.plugin == EffectPlugin::kOfx)
            return std::make_unique<OfxEffectRunner>(
                options_.module ? *options_.module : defaultBundlePath(), options_.gpu);
        return std::make_unique<EffectRunner>(options_.modulePath());
    }

    FrameRequest frameRequest(unsigned threads) const {
        return FrameRequest{options_.downsample, options_.classic, threads};
    }

    // Both the estimate that helps to pick the number of jobs and the reservation of each frame
    // are made from this one request, so that they reckon alike.
    FrameMemoryRequest memoryRequest() const {
        return {options_.depth,    options_.effect,  options_.downsample,
                format_.oiioName,  options_.window,  options_.autoOrient,
                options_.outDepth, options_.classic, options_.bandBytes};
    }

    // What one frame holds at its peak, estimated from the first input's header.
    std::uint64_t frameBytes() const {
        // Counts one header of the first input, so later frames or further subimages may need
        // more; the figure only guides the number of jobs, while each frame reserves its own need.
        // A header that cannot be read gives 0, no estimate, and the failure is left to the frame
        // itself.
        const std::optional<OIIO::ImageSpec> spec = readImageSpec(files_.front().input);
        if (!spec) return 0;
        return frameMemory({&*spec, 1}, "", memoryRequest());
    }

    // `progress` (if set) hears the rows rendered and written.
    FrameOutcome renderFile(const FrameRenderer& runner, MemoryBudget& budget,
                            const FrameFiles& files, const FrameRequest& request,
                            FrameProgress* progress) const {
        refuseDirectoryOutput(files.output);
        // What the output holds is decided from the headers, and memory held until the frame
        // is written: both before any pixel is read, so that a refusal costs no reading.
        InputImageFile file(files.input, options_.window, options_.part);
        const std::span<const OIIO::ImageSpec> headers = file.subimages();
        checkSubimages(files.input, headers.size(), format_);
        FrameOutcome outcome;
        for (const OIIO::ImageSpec& header : headers) {
            // The cap is checked against the layer as the effect will see it, after the window is
            // chosen and any turn made: with autoOrient, a 4000x3000 image of orientation 6 is
            // measured as 3000x4000. Of several subimages cut, the first is the one recorded.
            const PixelRect layer = shownLayer(layerWindow(header, options_.window),
                                               options_.autoOrient ? orientationOf(header) : 1);
            const std::optional<ResultSize> cut =
                checkCap(files.input, layer.width, layer.height, options_.effect,
                         options_.downsample, options_.acceptCap);
            if (cut && !outcome.cutFrom) outcome.cutFrom = cut;
        }
        std::vector<OutputLayout> layouts;
        for (const OIIO::ImageSpec& header : headers)
            layouts.push_back(
                planOutput(files.input, header, format_, options_.outDepth, outcome.messages));
        // The reservation must keep its name and live to the end of the function: a temporary
        // would give the memory back at once, before the pixels are even read. The call may wait
        // while other frames hold the room, until they are done or the budget is cancelled.
        const MemoryBudget::Reservation memory = budget.reserve(
            frameMemory(headers, file.format(), memoryRequest()), quotedPath(files.input));
        InputFile in = file.read(options_.depth, request.threads);
        // A held frame is rendered from an earlier input, so what its header says of time has to
        // be moved: if frame 12 is missing and 11 stands in for it, inputFrame is 11 and frame is
        // 12.
        if (files.inputFrame != files.frame)
            for (InputPart& part : in.parts)
                retimeHeldFrame(part.spec, files.inputFrame, files.frame);
        if (in.hasMipLevels)
            outcome.messages.push_back(quotedPath(files.input) +
                                       " holds MIP levels: only the full-resolution level is "
                                       "rendered and written");
        for (const InputPart& part : in.parts)
            if (options_.window == LayerWindow::kDisplay && hasOverscan(part.spec))
                outcome.messages.push_back(overscanWarning(files.input, part.spec));
        // Each part goes one of four ways: with autoOrient an invalid orientation is noted and the
        // pixels are kept as stored; orientation 1 needs nothing; a turn that is not wanted is
        // noted; a wanted one is made.
        for (InputPart& part : in.parts) {
            const std::optional<int> invalid = invalidOrientationOf(part.spec);
            if (options_.autoOrient && invalid) {
                outcome.notes.push_back(invalidOrientationNote(files.input, *invalid));
                part.turnedUpright = true;  // upright as stored
                continue;
            }
            const int orientation = orientationOf(part.spec);
            if (orientation == 1) continue;
            if (!options_.autoOrient) {
                outcome.notes.push_back(storedOrientationNote(files.input, orientation));
                continue;
            }
            // Images, layer and flag change together; a layer left unturned would no longer match
            // the sides of its images.
            for (pqhost::Image& image : part.images) image = shownImage(image, orientation);
            part.layer = shownLayer(part.layer, orientation);
            part.turnedUpright = true;
        }
        // Read after the turn, so that the notice speaks of the sides that are rendered.
        const PixelRect& first = in.parts.front().layer;
        if (auto note = squareTileNotice(options_.effect.mode, first.width, first.height))
            outcome.notes.push_back(std::move(*note));

        outcome.renderDepth = in.parts.front().images.front().depth();
        const auto rowsRendered = [progress](long done, long total) {
            progress->rendered(done, total);
        };
        // A large output may not be rendered yet once this is built: its bands are made as the
        // writer takes the rows, so a failure to render can also come out of the write below.
        const FrameOutputs outputs(
            files.input, in, layouts,
            {runner, request, format_, options_.compression, options_.bandBytes},
            progress ? std::function<void(long, long)>(rowsRendered) : nullptr, outcome.messages);
        const auto rowsWritten = [progress](long done, long total) {
            progress->written(done, total);
        };
        const RowsWritten written = progress ? RowsWritten(rowsWritten) : nullptr;
        if (isStandardStream(files.output))
            writeImageToStandardOutput(format_.oiioName, outputs.parts(), written);
        else
            writeImageFile(files.output, outputs.parts(), written);
        // Asked for only after the write, because a band's messages exist once that band has been
        // rendered.
        for (std::string& message : outputs.bandMessages())
            outcome.messages.push_back(std::move(message));
        outcome.frame = files.frame;
        outcome.width = outputs.parts().front().spec.width;
        outcome.height = outputs.parts().front().spec.height;
        outcome.depth = layouts.front().depth;
        outcome.bilevel = layouts.front().bilevel;
        return outcome;
    }

    // The one frame gets all the threads, and with no other frame beside it the progress shown can
    // follow its rows instead of counting frames.
    WrittenFrames renderSingle(const FrameRenderer& runner, MemoryBudget& budget) const {
        FrameProgress progress;
        WrittenFrames written;
        written.add(renderFile(runner, budget, files_.front(), frameRequest(options_.threads),
                               showProgress_ ? &progress : nullptr));
        return written;
    }

    WrittenFrames renderSequence(const FrameRenderer& runner, MemoryBudget& budget) const {
        // The size of a frame is worked out only where the number of jobs is left open (0);
        // otherwise the first input's header is not read for it.
        const JobPlan plan =
            planJobs(options_.jobs, options_.threads, files_.size(),
                     options_.jobs == 0 ? frameBytes() : 0, coreCount(), budget.capacity());
        ProgressBar bar(stderr, showProgress_, static_cast<long>(files_.size()), "frames", true);
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        std::mutex mutex;
        std::string failure;
        WrittenFrames written;

        const auto work = [&] {
            // next++ hands out each index once, so no two jobs render the same frame, and a slow
            // frame holds up only its own job. After a failure no new frame is begun, but those
            // already being rendered in other jobs run on.
            for (std::size_t i = next++; i < files_.size() && !failed; i = next++) {
                try {
                    FrameOutcome outcome =
                        renderFile(runner, budget, files_[i], frameRequest(plan.threads), nullptr);
                    const std::lock_guard lock(mutex);
                    written.add(std::move(outcome));
                } catch (const std::exception& e) {
                    const std::lock_guard lock(mutex);
                    // Only the first failure is kept. Cancelling the budget can make waiting
                    // frames fail in their turn, and without the exchange their messages would
                    // replace the real reason.
                    if (!failed.exchange(true)) {
                        failure = "frame " + std::to_string(files_[i].frame) + ": " + describe(e);
                        budget.cancel();  // frames waiting for memory stop waiting
                    }
                }
                bar.advance();
            }
        };
        // failure and written are read below without the lock, which relies on runJobs returning
        // only when its jobs have ended. Frames written before a failure stay where they are.
        runJobs(plan.jobs, work);
        if (failed) throw Failure(failure);
        return written;
    }

    // First among the members, because files_, format_ and showProgress_ are initialised from it,
    // in the order of declaration.
    RenderOptions options_;
    FramePlan files_;
    std::size_t skipped_ = 0;
    std::vector<int> gaps_;  // frames whose input is missing, skipped or held
    const OutputFormat& format_;
    bool showProgress_;
};

}  // namespace

int runRender(std::span<const std::string> args) {
    if (asksForHelp(args)) {
        printText(kRenderHelp);
        return kExitSuccess;
    }
    RenderOptions options = parseRenderOptions(args);
    // Read whole before anything is decided, since every check reads the input's header.
    std::optional<MemoryFile> standardInput;
    if (isStandardStream(options.input)) {
        // Filled here but declared outside the block, so that the copy lives until run() has
        // returned: the readers open it by its path.
        standardInput.emplace("a copy of standard input");
        const int error = standardInput->readAll(STDIN_FILENO);
        if (error != 0)
            throw Failure("cannot read standard input: " + std::generic_category().message(error));
        if (::lseek(standardInput->fd(), 0, SEEK_END) == 0)
            throw Failure("standard input is empty: give it an image");
        options.input = standardInput->path();
        // Set before RenderCommand is built, so that its first checks already know this path as
        // standard input and no thread is running yet.
        setStandardInputPath(options.input);
    }
    return RenderCommand(std::move(options)).run();
}

}  // namespace cli
