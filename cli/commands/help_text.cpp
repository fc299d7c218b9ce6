/*
 * Holds the help of each command as constant text, and the two functions that use such text:
 * printText writes it to standard output, and unknownOption searches it for option names to
 * suggest in an error. The help is therefore data for the parser's messages as well as reading
 * matter, and an option that is missing from a text can't be suggested from it. Nothing is filled
 * in at run time, so the defaults and ranges in the texts have to be kept in step with the code by
 * hand.
 */
#include "commands/help_text.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/nearest_name.h"

namespace cli {

// The text starts right after the opening parenthesis, so that no blank line is printed first, and
// its last line break leaves the shell's prompt on a line of its own. A closing parenthesis
// followed directly by a double quote would end the raw string early, here and in the texts below.
// The options in the examples, such as --tiling and --blend, become suggestions too if this text
// is given to unknownOption.
const std::string_view kToolHelp = R"(Usage: parquell COMMAND [ARGUMENTS]

Applies the Parquell effect (KX Parquell) to image files, outside the host application.

Commands:
  render INPUT OUTPUT [options]   render one image, or a sequence of frames
  farm slurm INPUT OUTPUT --frames LIST [options]
                                  render a sequence on a Slurm cluster, a job array
  demo [OUTPUT]                   a labelled contact sheet of every tiling mode
  modes                           list the tiling modes
  about                           what the module registered, and its About text

'parquell COMMAND --help' describes each command; 'parquell --version' the tool's version.
Exit status: 0 success, 2 usage error, 1 any other failure, 3 a sequence rendered with
frames skipped or held for missing inputs.
Environment: SOURCE_DATE_EPOCH (seconds since 1970), when set, is the creation time that a
TIFF or OpenEXR output records where its input records none, instead of the time of writing,
so that a job gives the same bytes on every run.
Files: the effect module is Parquell.so beside the tool, else lib/parquell/Parquell.so under
the tool's prefix (/usr/lib/parquell/ for /usr/bin/parquell); the OpenFX plug-in is
Parquell.ofx.bundle beside the tool, else under OFX/Plugins/ of the prefix (/usr/OFX/Plugins/).

Examples:
  parquell render photo.png tiled.png --tiling "Checker Flip H" --expand 200 --blend 25
                     a still, 200 pixels added on every side, the seams softened
  parquell render plate.exr wide.exr --left 960 --right 960 --tiling unfold
                     an OpenEXR plate widened with mirrored tiles, channels and windows kept
  parquell render shot.####.png tiled.####.png --frames 1-240 --jobs 4 --down 300
                     a sequence, four frames at a time
  parquell render shot.####.png tiled.####.png --frames 1-240 --down 300 --skip-existing
                     the same sequence resumed, the frames already written left alone
  parquell render photo.png tiled.png --plugin ofx --tiling brick --expand 100
                     the same effect through the OpenFX plug-in
  parquell farm slurm shot.####.exr wide.####.exr --frames 1-2400 --expand 960 --wait
                     a sequence on a Slurm cluster, ten frames a task, every frame read
                     back once the job ends
  parquell demo sheet.png
                     the contact sheet of every tiling mode
  parquell modes
                     the tiling modes by name and number
)";

// This text serves two commands: parseFarmOptions appends it to the farm's help, so an option
// described here is also known by name there. Names are picked up wherever they stand, in the
// table or in a sentence, so mentioning an option that doesn't exist would make it a possible
// suggestion. The closing promise that options apply in order binds the farm as well, which is why
// it copies them to its tasks in the order given: "--expand 10 --left 0" must not become "--left 0
// --expand 10", which would widen the left side again.
const std::string_view kRenderHelp = R"(Usage: parquell render INPUT OUTPUT [options]

Enlarges INPUT on each side and fills the new area with tiles of it, then writes OUTPUT.
OUTPUT's extension chooses its format: .png (8 or 16-bit), .jpg/.jpeg and .webp (8-bit),
.tif/.tiff (8, 16-bit, half or 32-bit float), .dpx (10 or 16-bit) or .exr (half or 32-bit
float). It keeps the input's channels, depth, subimages and metadata as far as the format
holds them, and the command stops before rendering when the format cannot hold them.
For a sequence, INPUT and OUTPUT hold a frame number, #### or %04d, and --frames is given.
INPUT - reads one image from standard input, read whole first, its format told by its bytes;
OUTPUT - writes one to standard output once it is whole, in the format that --format names
(the summary then goes to standard error). Neither is for a sequence.

Effect:
  --tiling MODE      a mode's name ("Checker Flip H", checker-flip-h) or number; default Repeat
                     ('parquell modes' lists them). Modes that turn tiles (6 to 10, 13 to
                     15) tile the top-left square of a non-square input's short side
  --right N, --left N, --down N, --up N
                     pixels added on that side, 0 to 20000; default 0
  --expand N         the same N on all four sides
  --blend P          "Blend Borders" in percent, 0 to 100, fractions allowed; default 0
  --accept-cap       write a result over the host's limit of 30000 pixels a side cut to
                     it at the right and bottom, as the host does; without it such a
                     request is refused before any pixel is read
Rendering:
  --depth 8|16|32    the depth to render at; default: 8 for 8-bit files, else 32, which keeps
                     every 16-bit value (16 runs the host's 16-bit pixels: 32,769 levels)
  --downsample N     render at 1/N resolution, as a host's preview does; 1 to 16, default 1
  --auto-orient      turn each image as its Orientation (EXIF, TIFF, DPX) shows it before
                     tiling, and write it upright (Orientation 1); default: the stored image
                     is tiled and its orientation kept, with a note
  --window display|data
                     what of an image with windows (OpenEXR's) is tiled: the display window,
                     the frame, with data outside it left out and no data transparent
                     (default); or the data window, all its pixels
  --part NAME|N      render one part of a file of several (an OpenEXR's parts, a TIFF's
                     pages), by its name or its number from 0, as if the file held no
                     other: for a format that holds one; default: every part, which TIFF
                     and OpenEXR keep
  --classic          frame setup and render instead of smart pre-render and smart render
  --plugin aex|ofx   the effect to render with: the After Effects module (aex, default) or
                     the OpenFX plug-in (ofx, the tool's own Parquell.ofx.bundle, or the
                     bundle that --module names), which makes the same pictures; ofx
                     renders at 8 bits or float, not with --depth 16 or --classic
  --gpu              render through the OpenFX plug-in (--plugin ofx, which it implies) on
                     the machine's OpenCL device, a GPU where there is one, handing it
                     OpenCL buffers as an OpenFX host does: the same files; a note names
                     the device. A render the device cannot do (one that blends, on a
                     device without double precision) renders on the CPU, with a warning
  --threads N        threads per frame; default: all cores (in a sequence, its share)
Output:
  --format png|jpg|webp|tif|dpx|exr
                     the format of an OUTPUT of - (standard output); a file's is its
                     extension
  --out-depth 8|10|16|half|32
                     the depth to write; default: the input's, else the least the format
                     holds without loss (a 16-bit file into JPEG or WebP: 8-bit, with a
                     warning; 10-bit is DPX's)
  --compression C    PNG: zlib level 0-9 (default 3; 6 to 9 also choose each row's filter,
                     for smaller files at three to four times the time); TIFF: none, lzw,
                     zip, packbits; OpenEXR: none, rle, zip, zips, piz, pxr24, b44, b44a,
                     dwaa, dwab
                     (default: the input's own in the same format, else zip)
  --quality Q        JPEG and WebP quality, 1 to 100; default 95 (JPEG's Huffman tables
                     are optimised for each image: the same pixels in a smaller file)
  --progressive      JPEG: progressive scans, which a viewer shows coarse first while the
                     file loads (the same pixels; default: baseline)
Sequences:
  --frames LIST      the frames to render: A-B, A-B:STEP (every STEP-th), A, or a comma
                     list of them ("1-99:2,100")
  --skip-existing    leave outputs that exist and read whole alone (resume a sequence)
  --missing-frames error|skip|hold
                     what a frame whose input is missing does: fail the run before any
                     frame renders (default), skip the frame, or hold the frame before
                     (render it from the nearest earlier input, with a time code, key
                     code and DPX frame position and id of its own, counted from the
                     input's, or none where they cannot be); exit status 3 when frames
                     were skipped or held
  --jobs N           frames rendered at once; default: one per core, as many as fit in the
                     memory limit, each on cores / N threads unless --threads says
Memory:
  --memory-limit S   what the run's frames may hold at once, as 512M, 8G, 1.5T (powers of
                     1024); default: nine tenths of the memory available at the start; one
                     over the machine's memory is warned of. A frame waits until it fits
                     beside those in flight; one that cannot fit alone, or an input too
                     small for the size its header claims, is refused
  --band-size S      a frame whose output, as the effect renders it (16 bytes a pixel at
                     float, 4 at 8 bits), takes more than S is rendered and written in
                     bands of rows of at most S, each written as the next renders, for
                     the same file (not with --classic, nor into a 1-bit TIFF); default 32M
Other:
  --module PATH      the effect module; default: the tool's own (see 'parquell --help')
  --quiet            no progress bar (on a terminal: one bar from the first row rendered
                     to the last written, or a sequence's frames) and no summary (the sizes
                     and bits written, for a sequence the smallest and largest, and the
                     settings: under --downsample, the amounts added at its resolution and
                     those asked)
  --help             this text

Options apply in the order given: "--expand 10 --left 0" expands all sides but the left.
)";

// The table must match the options that takeOwn accepts in parseFarmOptions: --chunk, --wait,
// --wait-limit, --dry-run, --sbatch and --logs. The 24h is typed here and set again as
// kDefaultWaitLimit, so the two change together, and the forms 90m, 12h and 2d are those that
// parseDuration reads. The text ends with a line break because the render help is joined straight
// onto it; without one, the last line here and the first there would run together.
const std::string_view kFarmHelp = R"(Usage: parquell farm slurm INPUT OUTPUT --frames LIST [options]

Renders a sequence on a Slurm cluster: submits one job array whose tasks each render a chunk
of the frames with 'parquell render', the same options and --skip-existing, so that a task run
again (requeued, or the job submitted again) renders only the frames whose outputs are missing
or do not read whole. Every render option applies ('parquell render --help'); INPUT, OUTPUT
and --module are made absolute, and the tasks run this tool by its own path: the cluster's
nodes need the tool at that path and the files in a folder they share. Prints the job's id
and what it submitted. A task renders its frames on the CPUs that Slurm gave it and within the
memory it gave it, unless --jobs, --threads or --memory-limit say otherwise.

Farm:
  --chunk N          frames a task; default 10, or more where the frames would need over
                     1000 tasks (Slurm's default limit of an array)
  --sbatch ARG       an option for sbatch, passed on as given (a partition, a time limit,
                     an account, the CPUs and memory of each task); may be repeated
  --logs DIR         the folder of the tasks' logs, parquell-JOB_TASK.log (a folder that the
                     nodes share); default: the current folder
  --wait             follow the job until it ends, showing its tasks pending, running, done
                     and failed, then read every frame's output back: exit status 0 only
                     when every one is whole, else 1 with the frames missing or damaged and
                     the tasks that failed (running the same command again renders those)
  --wait-limit D     how long --wait follows the job at most, as 90m, 12h, 2d (or seconds);
                     default 24h, after which it exits 1 and the job goes on
  --dry-run          print the job script and the sbatch command; submit nothing
  --help             this text
)";

// A search of this text finds four different names, --module, --threads, --quiet and --help, so a
// render option such as --tiling isn't suggested from it. The percent sign in "100%" needs no
// doubling, since printText doesn't treat the text as a format.
const std::string_view kDemoHelp = R"(Usage: parquell demo [OUTPUT] [options]

Renders the built-in test card (a letter F over a colour gradient) in every tiling mode,
without blending and with "Blend Borders" at 100% where the mode blends, and writes a
labelled contact sheet to OUTPUT (default parquell-demo.png).

Options:
  --module PATH      the effect module; default: the tool's own (see 'parquell --help')
  --threads N        threads per frame; default: all cores
  --quiet            no progress bar and no summary
  --help             this text
)";

// No option is named here, so unknownOption finds no candidates in this text and has nothing to
// offer beyond the plain "unknown option" message. Naming one in a sentence would be enough to
// change that.
const std::string_view kModesHelp = R"(Usage: parquell modes

Lists the tiling modes with their numbers, whether "Blend Borders" applies to each, and what
they tile: the whole input, or for the modes that turn tiles the top-left square of its
short side (the rest of a longer side is not shown).
)";

// The usage line names the only candidate for a suggestion, --module. The square brackets around
// it do no harm, since the name is read from its two hyphens up to the space before PATH.
const std::string_view kAboutHelp = R"(Usage: parquell about [--module PATH]

Loads the effect module and prints what it registered, its version and its About text.
)";

// The error is built and returned, not thrown, so the caller has to throw it. `help` should be the
// text of the command being parsed, or several texts joined, because the suggestions come from it
// alone; an empty one gives the message without a suggestion.
UsageError unknownOption(std::string_view option, std::string_view help) {
    // Every "--name" that the help names.
    std::vector<std::string> options;
    // The search resumes just past the two hyphens and not past the whole name, which is enough
    // because no name holds a double hyphen. An option that the help mentions several times enters
    // the list as often.
    for (std::size_t at = help.find("--"); at != std::string_view::npos;
         at = help.find("--", at + 2)) {
        // A name runs over lower-case letters and hyphens, so "--wait-limit D" gives
        // "--wait-limit" and not "--wait", and "--depth 8|16|32" gives "--depth". A digit or
        // capital would cut a name short, so an option spelled with one needs this set widened.
        const std::size_t end = help.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        // Two hyphens with no name after them are passed over. Where a name is the very end of the
        // text, `end` is npos, and substr clips the oversized length to what is left.
        if (end > at + 2) options.emplace_back(help.substr(at, end - at));
    }
    std::string message = "unknown option '" + std::string(option) + "'";
    // The suggestion is optional. If nearestName picks "--tiling" for "--tilling", the message
    // reads: unknown option '--tilling': did you mean '--tiling'?
    if (const std::optional<std::string> nearest = nearestName(option, options))
        message += ": did you mean '" + *nearest + "'?";
    return UsageError(message);
}

// The length is passed explicitly because a string_view needn't end in a null character. Writing
// the bytes as they are also keeps the %04d in the render help literal, where printf would take it
// for a conversion and look for an argument.
void printText(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace cli
