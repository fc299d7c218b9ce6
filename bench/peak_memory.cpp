// Peak memory of the parquell tool: one frame at each depth, and a sequence with --jobs N,
// measured as the largest resident set of the tool's process (wait4's ru_maxrss). The fixed
// overhead is the peak of a 1 x 1 frame at the same depth and format; the rest is compared
// with the images the effect sees: the input and output at the render depth.
//   parquell_peak_memory PATH_TO_PARQUELL
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <stdlib.h>  // mkdtemp

#include "frame_geometry.h"

// POSIX leaves it to the program to declare this; posix_spawn has no default environment, so the
// tool gets ours by passing it on.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Twice the largest job count tried in main, so even --jobs 4 has a second round of frames to
// take.
constexpr int kSequenceFrames = 8;
// The limit on (peak - fixed) / images: up to a fifth more than the images themselves still meets
// the target.
constexpr double kSlack = 1.2;

// An 8-bit RGB image in the portable pixmap format, which the tool reads like any other.
void writePixmap(const fs::path& path, int width, int height) {
    std::ofstream out(path, std::ios::binary);
    // The header is the magic, the size and the largest sample value; exactly one whitespace byte
    // may follow that value before the raw samples begin.
    out << "P6\n" << width << " " << height << "\n255\n";
    std::vector<char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Samples step by 7 along a row and 3 down the rows, wrapping at 256: byte 40 of row 0
            // is 280 & 255 = 24.
            row[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(y) * 3) & 0xFF);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

// The tool's peak resident set in bytes, or -1 when it could not run or failed.
long long peakBytes(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow the strings of args, which must stay unchanged until the spawn. The cast
    // is there because posix_spawn takes non-const argument pointers, and the null added below
    // ends the list.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The path is used as given, with no search of PATH. A failure comes back as a nonzero error
    // number, not as -1 with errno.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child. getrusage with RUSAGE_CHILDREN would keep the
    // maximum over all children so far, so a small run after a large one would report the large
    // one's peak.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    // Linux counts ru_maxrss in units of 1024 bytes.
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

struct DepthCase {
    const char* depth;      // --depth
    const char* extension;  // the output format that holds it
    // Four channels at the render depth, so 4 x 1, 2 or 4 bytes, although the input file holds
    // three 8-bit channels.
    long long pixelBytes;
};

constexpr DepthCase kDepths[] = {{"8", ".png", 4}, {"16", ".png", 8}, {"32", ".exr", 16}};

// Decimal megabytes, not MiB: 8294400 bytes print as 8.3.
std::string megabytes(long long bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e6);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: parquell_peak_memory PATH_TO_PARQUELL\n";
        return 2;
    }
    const std::string tool = argv[1];
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/parquell-memory-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    writePixmap(dir / "tiny.ppm", 1, 1);
    // Numbers start at 1 and have four digits, to agree with the range 1-8 and the #### pattern of
    // the sequence runs; frame 1 also serves the single-frame case.
    for (int frame = 1; frame <= kSequenceFrames; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.ppm", frame);
        writePixmap(dir / name, pqbench::kInputWidth, pqbench::kInputHeight);
    }
    const std::vector<std::string> expand = {
        "--right", std::to_string(pqbench::kExpandX), "--left", std::to_string(pqbench::kExpandX),
        "--down",  std::to_string(pqbench::kExpandY), "--up",   std::to_string(pqbench::kExpandY)};
    const auto render = [&](const std::string& in, const std::string& out, const DepthCase& d,
                            const std::vector<std::string>& extra) {
        std::vector<std::string> args = {
            tool,    "render", (dir / in).string(), (dir / out).string(), "--depth",
            d.depth, "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        return peakBytes(args);
    };

    std::cout << "Peak memory of the parquell tool (largest resident set), input "
              << pqbench::kInputWidth << " x " << pqbench::kInputHeight << " expanded to "
              << pqbench::kOutputWidth << " x " << pqbench::kOutputHeight
              << ". Fixed: the peak of a 1 x 1 frame at the same depth. Images: input and output "
                 "at the render depth, once per frame in flight. Target: peak - fixed at most "
              << kSlack << " x images.\n\n"
              << "| case | depth | peak MB | fixed MB | images MB | (peak - fixed) / images | "
                 "target |\n|---|---|---|---|---|---|---|\n";
    int met = 0;
    int total = 0;
    int status = 0;
    const auto report = [&](const std::string& name, const DepthCase& d, long long peak,
                            long long fixed, long long images) {
        // A failed run still counts in the total, so it lowers the score. It also makes the exit
        // status 1, while a missed target leaves that at 0.
        ++total;
        if (peak < 0 || fixed < 0) {
            std::cout << "| " << name << " | " << d.depth << " | failed | | | | |\n";
            status = 1;
            return;
        }
        // With a peak of 150 MB, 30 MB fixed and 100 MB of images the ratio is 1.20, which still
        // meets the target.
        const double ratio = static_cast<double>(peak - fixed) / static_cast<double>(images);
        const bool ok = ratio <= kSlack;
        met += ok ? 1 : 0;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", ratio);
        std::cout << "| " << name << " | " << d.depth << " | " << megabytes(peak) << " | "
                  << megabytes(fixed) << " | " << megabytes(images) << " | " << text << " | "
                  << (ok ? "met" : "NOT MET") << " |\n";
    };

    // A count of pixels, not bytes: one input plus one output. Each report multiplies it by the
    // depth's bytes per pixel.
    const long long frameImages =
        (std::int64_t{pqbench::kInputWidth} * pqbench::kInputHeight + pqbench::kOutputPixels);
    for (const DepthCase& d : kDepths) {
        const long long fixed = render("tiny.ppm", std::string("tiny") + d.extension, d, {});
        const long long peak =
            render("frame_0001.ppm", std::string("frame") + d.extension, d, expand);
        report("one frame", d, peak, fixed, frameImages * d.pixelBytes);
        // The sequence runs are made at 32 bits alone, where the images are largest.
        if (d.pixelBytes != 16) continue;
        for (int jobs : {1, 2, 4}) {
            std::vector<std::string> extra = expand;
            extra.insert(extra.end(), {"--frames", "1-" + std::to_string(kSequenceFrames), "--jobs",
                                       std::to_string(jobs)});
            const long long sequence =
                render("frame_####.ppm", std::string("out_####") + d.extension, d, extra);
            // The allowance grows with the jobs and not with the frames: 8 frames at --jobs 2 may
            // use the images of two frames, so a tool that kept finished frames would show up
            // here.
            report(std::to_string(kSequenceFrames) + " frames, --jobs " + std::to_string(jobs), d,
                   sequence, fixed, frameImages * d.pixelBytes * jobs);
        }
    }
    std::cout << "\nTarget, peak within " << kSlack
              << " x the images plus the fixed overhead: " << met << " of " << total << " met\n";
    fs::remove_all(dir);
    return status;
}
