/*
 * Sorts the words after "farm slurm" into the farm's own settings and a list of render options to
 * repeat for each task. parseRenderOptions drives the parse and hands options to the takeOwn
 * callback, which notes the position of each argument it accepts. A second pass over the taken
 * arguments then copies what is left, so the order of the command line is kept.
 */
#include "commands/farm_options.h"

#include <set>

#include "base/arguments.h"
#include "base/cli_error.h"
#include "base/limits.h"
#include "commands/help_text.h"

namespace cli {
namespace {

// The render options that the farm sets itself for every task.
bool setByFarm(std::string_view option) {
    return option == "--frames" || option == "--skip-existing";
}

// sbatch's options that the farm sets, by which it finds each task's frames and log.
void refuseFarmsOwn(std::string_view sbatchOption) {
    const std::string_view name = sbatchOption.substr(0, sbatchOption.find('='));
    // A two-letter option may have its value attached, so "-a1-10" is caught by its prefix, while
    // "--array=1-10" is caught by the name before its "=".
    for (const std::string_view own : {"--array", "-a", "--output", "-o", "--error", "-e"})
        if (name == own || (own.size() == 2 && name.starts_with(own)))
            throw UsageError("--sbatch " + std::string(sbatchOption) +
                             ": the farm sets sbatch's --array, --output and --error itself (its "
                             "tasks' logs go to --logs)");
}

}  // namespace

std::chrono::seconds parseDuration(std::string_view option, std::string_view text) {
    constexpr long kMostSeconds = 366L * 24 * 3600;  // a year
    long scale = 1;
    std::string_view number = text;
    if (!text.empty()) {
        const std::string_view units = "smhd";
        const long scales[] = {1, 60, 3600, 24 * 3600};
        const std::size_t unit = units.find(text.back());
        if (unit != std::string_view::npos) {
            scale = scales[unit];
            number.remove_suffix(1);
        }
    }
    // A lone unit such as "h" leaves no digits and is refused here, as is an empty text; signs,
    // spaces and fractions fail the digit test.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
        throw UsageError(std::string(option) + " expects a duration such as 90m, 12h or 2d, not '" +
                         std::string(text) + "'");
    // Dividing the limit by the scale bounds the product, so it can't overflow: "90m" is checked
    // against 31622400 / 60 = 527040 and gives 5400 seconds.
    return std::chrono::seconds(scale * parseWholeNumber(option, number, 1, kMostSeconds / scale));
}

FarmOptions parseFarmOptions(std::span<const std::string> args) {
    FarmOptions options;
    Arguments arguments(args);
    std::set<std::size_t> own;  // the taken arguments that are the farm's
    const auto takeOwn = [&](std::string_view option, Arguments& taking) {
        if (option == "--chunk") {
            options.chunk = static_cast<std::size_t>(
                parseWholeNumber(option, taking.takeValue(), 1, kMaxFrames));
        } else if (option == "--wait") {
            taking.refuseValue();
            options.wait = true;
        } else if (option == "--wait-limit") {
            options.waitLimit = parseDuration(option, taking.takeValue());
        } else if (option == "--dry-run") {
            taking.refuseValue();
            options.dryRun = true;
        } else if (option == "--sbatch") {
            options.sbatch.emplace_back(taking.takeValue());
            refuseFarmsOwn(options.sbatch.back());
        } else if (option == "--logs") {
            options.logs = std::filesystem::path(taking.takeValue());
        } else {
            return false;
        }
        // The argument being handled is the last one taken, so this index matches the one that the
        // copying loop below counts with.
        own.insert(taking.taken().size() - 1);
        return true;
    };
    static const std::string help = std::string(kFarmHelp) + std::string(kRenderHelp);
    options.render = parseRenderOptions(arguments, {takeOwn, help, "farm slurm"});
    if (!options.render.frames)
        throw UsageError(
            "farm renders a sequence: give --frames, and INPUT and OUTPUT with a "
            "frame number (#### or %04d)");

    const std::vector<TakenArgument>& taken = arguments.taken();
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const TakenArgument& argument = taken[i];
        if (argument.positional || own.contains(i)) continue;
        const std::string& word = args[argument.first];
        // Cutting at "=" lets "--frames=1-10" be recognised as well as "--frames 1-10".
        const std::string_view option = std::string_view(word).substr(0, word.find('='));
        if (setByFarm(option)) continue;
        // A task may start in another folder, so a relative path is resolved against the current
        // one now.
        if (option == "--module") {
            options.renderArguments.emplace_back("--module");
            options.renderArguments.push_back(std::filesystem::absolute(*options.render.module));
            continue;
        }
        // "--expand 100" is two words and "--expand=100" is one; either is copied as typed.
        for (std::size_t w = 0; w < argument.words; ++w)
            options.renderArguments.push_back(args[argument.first + w]);
    }
    return options;
}

}  // namespace cli
