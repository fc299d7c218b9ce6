// The command-line tool against files it cannot use: empty, truncated and corrupt PNG, TIFF
// and OpenEXR inputs, damaged SGI files, inputs over the 30000-pixel limit, and an output disk
// that fills up (and a JPEG whose damaged IPTC block it can still use).
// Each must end with a message naming the file, exit status 1, no output file (and no
// temporary file) left behind, an existing output kept as it was, and the input untouched.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <sched.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A width x height RGBA image of noise, so that compressed formats stay large; 8-bit for
// PNG and TIFF, float for OpenEXR.
void writeImage(const fs::path& path, int width, int height) {
    const bool isFloat = path.extension() == ".exr";
    const OIIO::TypeDesc type = isFloat ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8;
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out) << OIIO::geterror();
    OIIO::ImageSpec spec(width, height, 4, type);
    ASSERT_TRUE(out->open(path.string(), spec)) << out->geterror();
    const std::size_t samples =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(samples);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    std::vector<float> floats(bytes.begin(), bytes.end());
    for (float& f : floats) f /= 255.0f;
    ASSERT_TRUE(isFloat ? out->write_image(type, floats.data())
                        : out->write_image(type, bytes.data()))
        << out->geterror();
    ASSERT_TRUE(out->close()) << out->geterror();
}

struct ToolResult {
    int status = -1;
    std::string err;
};

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Runs `parquell render` on the input with the given options; stdout is discarded.
ToolResult render(const fs::path& input, const fs::path& output, const std::string& options,
                  const fs::path& scratch) {
    const fs::path errFile = scratch / "stderr.txt";
    const std::string command = quoted(PARQUELL_CLI_PATH) + " render " + quoted(input.string()) +
                                " " + quoted(output.string()) + " --module " +
                                quoted(PARQUELL_MODULE_PATH) + " --quiet " + options +
                                " >/dev/null 2>" + quoted(errFile.string());
    const int raw = std::system(command.c_str());
    ToolResult run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.err = readBytes(errFile);
    return run;
}

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    return names;
}

class CliBadFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("parquell-bad-files-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root_);
        fs::create_directories(inputs());
        fs::create_directories(outputs());
    }
    void TearDown() override {
        if (mounted_) ::umount2(outputs().c_str(), MNT_DETACH);
        fs::remove_all(root_);
    }

    fs::path inputs() const { return root_ / "in"; }
    fs::path outputs() const { return root_ / "out"; }

    // The failure every bad input must give: status 1, a message naming the input, nothing
    // written, the input as it was.
    void expectRejected(const fs::path& input, const std::string& outputName) {
        fs::remove_all(outputs());
        fs::create_directories(outputs());
        const std::string before = readBytes(input);
        const ToolResult run = render(input, outputs() / outputName, "--expand 3", root_);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(input.string()), std::string::npos) << run.err;
        EXPECT_TRUE(entries(outputs()).empty());
        EXPECT_EQ(readBytes(input), before);
    }

    fs::path root_;
    bool mounted_ = false;
};

struct Damage {
    const char* name;
    void (*apply)(std::string& bytes);
    bool tiffToo;  // uncompressed TIFF pixels carry no checksum: scrambled ones are just pixels
};

const Damage kDamages[] = {
    {"empty", [](std::string& bytes) { bytes.clear(); }, true},
    {"truncated", [](std::string& bytes) { bytes.resize(bytes.size() * 3 / 5); }, true},
    // The header's sizes and offsets replaced by all ones: PNG's image size, TIFF's first
    // directory offset, OpenEXR's first attributes.
    {"corrupt header",
     [](std::string& bytes) {
         for (std::size_t i = 4; i < 24 && i < bytes.size(); ++i) bytes[i] = '\xFF';
     },
     true},
    // The middle of the pixel data scrambled.
    {"corrupt data",
     [](std::string& bytes) {
         for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] ^= '\x5A';
     },
     false},
};

TEST_F(CliBadFiles, DamagedInputsAreRejected) {
    for (const char* extension : {".png", ".tif", ".exr"}) {
        for (const Damage& damage : kDamages) {
            if (!damage.tiffToo && std::string(extension) == ".tif") continue;
            SCOPED_TRACE(std::string(damage.name) + " " + extension);
            const fs::path input = inputs() / (std::string("input") + extension);
            writeImage(input, 64, 64);
            std::string bytes = readBytes(input);
            damage.apply(bytes);
            writeBytes(input, bytes);
            expectRejected(input, "output.tif");
        }
    }
}

TEST_F(CliBadFiles, InputsOverTheSizeLimitAreRejected) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    for (const Case& c :
         {Case{"wide.png", 30001, 1}, Case{"tall.tif", 1, 30001}, Case{"wide.exr", 30001, 2}}) {
        SCOPED_TRACE(c.name);
        const fs::path input = inputs() / c.name;
        writeImage(input, c.width, c.height);
        expectRejected(input, "output.tif");
    }
}

// Files of a few bytes to a few hundred whose headers claim 30000 x 30000 pixels: each must be
// refused from its header, before the pixels it claims are allocated (3.6 GB for the PNG, 7.2
// GB for the OpenEXR, 13 GB for the 16-bit PGM), whatever their compression.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string bigEndian(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

template <typename Value>
void putLittleEndian(std::string& bytes, std::size_t at, Value value) {
    for (std::size_t i = 0; i < sizeof(Value); ++i)
        bytes[at + i] = static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i));
}

std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
           bigEndian(crc32(type + data));
}

// 8-bit RGBA, and an image stream of nothing at all.
std::string claimingPng() {
    const std::string header =
        bigEndian(30000) + bigEndian(30000) + std::string("\x08\x06\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
           pngChunk("IEND", "");
}

// A 4x4 uncompressed TIFF whose width and height tags say 30000.
std::string claimingTiff(const fs::path& scratch) {
    const fs::path small = scratch / "small.tif";
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(small.string());
    OIIO::ImageSpec spec(4, 4, 4, OIIO::TypeDesc::UINT8);
    spec.attribute("compression", "none");
    const std::vector<std::uint8_t> pixels(64, 128);
    if (!out->open(small.string(), spec) ||
        !out->write_image(OIIO::TypeDesc::UINT8, pixels.data()) || !out->close())
        return {};
    std::string bytes = readBytes(small);
    for (const int tag : {0x100, 0x101}) {  // ImageWidth, ImageLength: SHORT, 1, 4
        const std::string entry{
            static_cast<char>(tag & 0xFF), static_cast<char>(tag >> 8), 3, 0, 1, 0, 0, 0, 4, 0};
        const std::size_t at = bytes.find(entry);
        if (at == std::string::npos) return {};
        putLittleEndian(bytes, at + 8, std::uint16_t{30000});
    }
    return bytes;
}

// An uncompressed OpenEXR header for 30000 x 30000 half RGBA, with its table of 30000 line
// offsets, all to one line of 4 pixels: 240 KB.
std::string claimingExr(const fs::path& scratch) {
    const fs::path small = scratch / "small.exr";
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(small.string());
    OIIO::ImageSpec spec(4, 4, 4, OIIO::TypeDesc::HALF);
    spec.attribute("compression", "none");
    const std::vector<float> pixels(64, 0.5f);
    if (!out->open(small.string(), spec) ||
        !out->write_image(OIIO::TypeDesc::FLOAT, pixels.data()) || !out->close())
        return {};
    const std::string file = readBytes(small);
    const std::size_t lineBytes = 4 * 4 * 2;
    std::string header = file.substr(0, file.size() - 4 * (8 + 8 + lineBytes));
    for (const std::string& name :
         {std::string("dataWindow\0box2i\0", 17), std::string("displayWindow\0box2i\0", 20)}) {
        const std::size_t at = header.find(name);
        if (at == std::string::npos) return {};
        putLittleEndian(header, at + name.size() + 4 + 8, std::int32_t{29999});
        putLittleEndian(header, at + name.size() + 4 + 12, std::int32_t{29999});
    }
    std::string offsets(30000 * 8, '\0');
    for (std::size_t line = 0; line < 30000; ++line)
        putLittleEndian(offsets, line * 8, std::uint64_t{header.size() + offsets.size()});
    std::string chunk(8 + lineBytes, '\0');
    putLittleEndian(chunk, 4, static_cast<std::int32_t>(lineBytes));
    return header + offsets + chunk;
}

template <typename Value>
std::string littleEndian(Value value) {
    std::string bytes(sizeof(Value), '\0');
    putLittleEndian(bytes, 0, value);
    return bytes;
}

// A BMP's file and information headers for 30000 x 30000 pixels at `bits`, compressed as
// `compression` says (0 none, 1 run-length rows of a palette's indices), and `data` after them.
std::string claimingBmp(std::uint16_t bits, std::uint32_t compression, const std::string& data) {
    const std::uint32_t palette = bits <= 8 ? 4u << bits : 0;
    const std::uint32_t offset = 54 + palette;
    return "BM" + littleEndian(static_cast<std::uint32_t>(offset + data.size())) +
           littleEndian(std::uint32_t{0}) + littleEndian(offset) + littleEndian(std::uint32_t{40}) +
           littleEndian(std::int32_t{30000}) + littleEndian(std::int32_t{30000}) +
           littleEndian(std::uint16_t{1}) + littleEndian(bits) + littleEndian(compression) +
           littleEndian(static_cast<std::uint32_t>(data.size())) +
           littleEndian(std::int32_t{2835}) + littleEndian(std::int32_t{2835}) +
           littleEndian(palette / 4) + littleEndian(std::uint32_t{0}) + std::string(palette, '\0') +
           data;
}

// A Targa header for 30000 x 30000 RGB: uncompressed (image type 2) or run-length (10).
std::string claimingTarga(char type, const std::string& data) {
    return std::string{0, 0, type} + std::string(5, '\0') + littleEndian(std::uint16_t{0}) +
           littleEndian(std::uint16_t{0}) + littleEndian(std::uint16_t{30000}) +
           littleEndian(std::uint16_t{30000}) + std::string{24, 0} + data;
}

// A Photoshop header for 30000 x 30000 8-bit RGB with empty sections and raw image data.
std::string claimingPsd() {
    const auto twoBytes = [](int value) {
        return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
    };
    return "8BPS" + twoBytes(1) + std::string(6, '\0') + twoBytes(3) + bigEndian(30000) +
           bigEndian(30000) + twoBytes(8) + twoBytes(3) + bigEndian(0) + bigEndian(0) +
           bigEndian(0) + twoBytes(0) + std::string(36, '\0');
}

// A GIF whose logical screen and only image are 30000 x 30000, its image stream a clear code
// and the end.
std::string claimingGif() {
    const std::string side = littleEndian(std::uint16_t{30000});
    return "GIF89a" + side + side + std::string{'\x80', 0, 0} + std::string(6, '\0') + "," +
           std::string(4, '\0') + side + side + std::string{0, 2, 2, 0x44, 1, 0, 0x3B};
}

TEST_F(CliBadFiles, FilesFarTooSmallForTheSizeTheyClaimAreRefusedFromTheHeader) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"claims.png", claimingPng()},
        {"claims.tif", claimingTiff(root_)},
        {"claims.exr", claimingExr(root_)},
        {"claims.pgm", "P5\n30000 30000\n65535\n"},
        {"claims.ppm", "P6\n30000 30000\n255\n"},
        {"ascii.ppm", "P3\n30000 30000\n255\n0 0 0\n"},
        {"claims.bmp", claimingBmp(24, 0, "")},
        // A run of 255 pixels, then the end of the bitmap, which the reader takes as black:
        // the densest rows of runs, 255 pixels for two bytes, would take 7 MB.
        {"runs.bmp", claimingBmp(8, 1, std::string("\xFF\x00\x00\x01", 4))},
        {"claims.tga", claimingTarga(2, "")},
        {"runs.tga", claimingTarga(10, std::string("\xFF\x00\x00\x00", 4))},
        {"claims.psd", claimingPsd()},
        {"claims.hdr",
         "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 30000 +X 30000\n"
         "\x02\x02\x75\x30"},
        {"claims.gif", claimingGif()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const fs::path input = inputs() / c.name;
        writeBytes(input, c.bytes);
        expectRejected(input, "output.exr");
        const ToolResult run = render(input, outputs() / "output.exr", "", root_);
        EXPECT_NE(run.err.find("the file claims 30000x30000 pixels, which need at least"),
                  std::string::npos)
            << run.err;
    }
}

// A run-length SGI file of 4 x 2 grey pixels: a row of four copied samples, then a row of one
// sample repeated four times.
std::string sgiFile() {
    const auto twoBytes = [](int value) {
        return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
    };
    std::string header = twoBytes(474) + std::string("\x01\x01", 2) + twoBytes(2) + twoBytes(4) +
                         twoBytes(2) + twoBytes(1) + bigEndian(0) + bigEndian(255);
    header.resize(512, '\0');
    const std::string rows[] = {std::string("\x84\x10\x20\x30\x40\x00", 6),
                                std::string("\x04\x77\x00", 3)};
    const auto first = static_cast<std::uint32_t>(header.size() + 16);
    const auto second = static_cast<std::uint32_t>(first + rows[0].size());
    return header + bigEndian(first) + bigEndian(second) +
           bigEndian(static_cast<std::uint32_t>(rows[0].size())) +
           bigEndian(static_cast<std::uint32_t>(rows[1].size())) + rows[0] + rows[1];
}

TEST_F(CliBadFiles, DamagedSgiFilesAreRefusedNamingTheDamage) {
    const std::string whole = sgiFile();
    writeBytes(inputs() / "whole.sgi", whole);
    EXPECT_EQ(render(inputs() / "whole.sgi", outputs() / "whole.png", "", root_).status, 0);
    const struct {
        const char* name;
        std::size_t at;  // the bytes replaced
        std::string bytes;
        const char* damage;
    } cases[] = {
        // Its run of five samples in a row of four stopped the reader in an assertion.
        {"long-run.sgi", whole.size() - 3, "\x05", "row 1 of channel 0 does not decode"},
        // A row's length that no file holds made the reader report "out of memory".
        {"long-row.sgi", 520, "\xFF\xFF\xFF\xF0", "row 0 of channel 0 lies past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = whole;
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        const fs::path input = inputs() / c.name;
        writeBytes(input, bytes);
        expectRejected(input, "output.png");
        const ToolResult run = render(input, outputs() / "output.png", "", root_);
        EXPECT_NE(run.err.find("the SGI file is damaged: " + std::string(c.damage)),
                  std::string::npos)
            << run.err;
    }
}

// An IPTC block whose caption is cut to nothing reads as empty text, on which the JPEG
// writer's IPTC encoder stopped the tool in an assertion, leaving its temporary file.
TEST_F(CliBadFiles, AnEmptyIptcFieldIsLeftOutOfTheOutput) {
    const fs::path input = inputs() / "caption.jpg";
    {
        std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(input.string());
        OIIO::ImageSpec spec(8, 8, 3, OIIO::TypeDesc::UINT8);
        spec.attribute("IPTC:Caption", "a caption");
        const std::vector<std::uint8_t> pixels(8 * 8 * 3, 90);
        ASSERT_TRUE(out->open(input.string(), spec) &&
                    out->write_image(OIIO::TypeDesc::UINT8, pixels.data()) && out->close());
    }
    std::string bytes = readBytes(input);
    const std::size_t caption = bytes.find(std::string("\x1C\x02\x78\x00\x09", 5));
    ASSERT_NE(caption, std::string::npos);
    bytes[caption + 4] = '\0';
    writeBytes(input, bytes);
    const ToolResult run = render(input, outputs() / "output.jpg", "--expand 2", root_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(entries(outputs()), std::vector<std::string>{"output.jpg"});
}

// A small tmpfs over the output directory, in a mount namespace of this process alone, so
// that nothing outside the test sees it. Needs root.
bool mountSmallDisk(const fs::path& dir, const char* size, std::string& why) {
    if (::geteuid() != 0) {
        why = "needs root to mount a small tmpfs";
        return false;
    }
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0) {
        why = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Each output format, with the options that render a 96x96 noise input into a frame far larger
// than the small disk, and a 48x48 one into a frame of which a few fit; and the reason its
// writer gives for a full disk (libtiff words its own).
struct FullDiskCase {
    const char* extension;
    const char* overfull;
    const char* someFit;
    const char* reason;
};

const FullDiskCase kFullDiskCases[] = {
    {".png", "--expand 200", "--expand 120", "No space left on device"},
    {".tif", "--expand 200 --out-depth 32", "--expand 40 --out-depth 32",
     "No space left on device"},
    {".exr", "--expand 200 --out-depth 32", "--expand 40 --out-depth 32",
     "No space left on device"},
    {".jpg", "--expand 200", "--expand 100", "No space left on device"},
    {".webp", "--expand 200", "--expand 100", "No space left on device"},
};

bool holdsWholeImage(const fs::path& path) {
    std::unique_ptr<OIIO::ImageInput> in = OIIO::ImageInput::open(path.string());
    if (!in) return false;
    std::vector<float> pixels(static_cast<std::size_t>(in->spec().image_pixels()) *
                              static_cast<std::size_t>(in->spec().nchannels));
    return in->read_image(0, 0, 0, in->spec().nchannels, OIIO::TypeDesc::FLOAT, pixels.data()) &&
           in->geterror().empty();
}

TEST_F(CliBadFiles, FullOutputDiskLeavesNoPartialFile) {
    std::string why;
    mounted_ = mountSmallDisk(outputs(), "64k", why);
    if (!mounted_) GTEST_SKIP() << why;

    const fs::path input = inputs() / "noise.png";
    writeImage(input, 96, 96);
    const std::string inputBytes = readBytes(input);
    for (const FullDiskCase& c : kFullDiskCases) {
        const std::string kept = std::string("kept") + c.extension;
        const fs::path existing = outputs() / kept;
        writeBytes(existing, "the previous render");
        for (const std::string& name : {std::string("new") + c.extension, kept}) {
            SCOPED_TRACE(name);
            const fs::path output = outputs() / name;
            const ToolResult run = render(input, output, c.overfull, root_);
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_NE(run.err.find("cannot write '" + output.string() + "': "), std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
            EXPECT_EQ(entries(outputs()), std::vector<std::string>{kept});
            EXPECT_EQ(readBytes(existing), "the previous render");
            EXPECT_EQ(readBytes(input), inputBytes);
        }
        fs::remove(existing);
    }
}

// A sequence on a disk that holds its first frames only: those are whole, the frame that no
// longer fits keeps its previous file, and the run fails naming that frame.
TEST_F(CliBadFiles, ASequenceThatFillsTheDiskKeepsEveryFileWholeOrOld) {
    std::string why;
    mounted_ = mountSmallDisk(outputs(), "200k", why);
    if (!mounted_) GTEST_SKIP() << why;

    for (int frame = 1; frame <= 6; ++frame)
        writeImage(inputs() / ("noise." + std::to_string(frame) + ".png"), 48, 48);
    for (const FullDiskCase& c : kFullDiskCases) {
        SCOPED_TRACE(c.extension);
        const std::string pattern = std::string("frame.#") + c.extension;
        for (int frame = 1; frame <= 6; ++frame)
            writeBytes(outputs() / ("frame." + std::to_string(frame) + c.extension), "previous");
        const ToolResult run = render(inputs() / "noise.#.png", outputs() / pattern,
                                      std::string("--frames 1-6 --jobs 1 ") + c.someFit, root_);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        int whole = 0;
        for (const std::string& name : entries(outputs())) {
            SCOPED_TRACE(name);
            EXPECT_EQ(name.rfind("frame.", 0), 0u);  // no temporary file
            const fs::path path = outputs() / name;
            if (readBytes(path) == "previous") continue;
            EXPECT_TRUE(holdsWholeImage(path));
            ++whole;
        }
        EXPECT_EQ(entries(outputs()).size(), 6u);
        EXPECT_GE(whole, 1);
        EXPECT_LT(whole, 6);
        for (const std::string& name : entries(outputs())) fs::remove(outputs() / name);
    }
}

// Each way the tool lays out a TIFF: strips compressed or not, tiles, several subimages, EXIF.
struct TiffLayout {
    const char* name;
    const char* compression;
    int tile;       // 0: strips
    int subimages;  // 1 or more
    bool exif;
};

const TiffLayout kTiffLayouts[] = {
    {"strips", "zip", 0, 1, false},           {"plain strips", "none", 0, 1, false},
    {"lzw strips", "lzw", 0, 1, false},       {"tiles", "zip", 32, 1, false},
    {"plain tiles", "none", 32, 1, false},    {"subimages", "zip", 0, 3, false},
    {"tiled subimages", "zip", 32, 2, false}, {"exif", "zip", 0, 1, true},
    {"exif tiles", "none", 32, 1, true},
};

void writeTiff(const fs::path& path, const TiffLayout& layout) {
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out);
    std::vector<OIIO::ImageSpec> specs;
    for (int i = 0; i < layout.subimages; ++i) {
        OIIO::ImageSpec spec(64, 64, 4, OIIO::TypeDesc::UINT8);
        spec.attribute("compression", layout.compression);
        if (layout.tile > 0) spec.tile_width = spec.tile_height = layout.tile;
        if (layout.exif) {
            spec.attribute("Exif:ExposureTime", 0.01f);
            spec.attribute("Exif:ISOSpeedRatings", 400);
            spec.attribute("Exif:LensModel", "a lens");
        }
        specs.push_back(spec);
    }
    std::mt19937 random(11);
    std::vector<std::uint8_t> pixels(64 * 64 * 4);
    ASSERT_TRUE(out->open(path.string(), layout.subimages, specs.data())) << out->geterror();
    for (int i = 0; i < layout.subimages; ++i) {
        if (i > 0) {
            ASSERT_TRUE(out->open(path.string(), specs[static_cast<std::size_t>(i)],
                                  OIIO::ImageOutput::AppendSubimage));
        }
        for (std::uint8_t& b : pixels) b = static_cast<std::uint8_t>(random());
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, pixels.data())) << out->geterror();
    }
    ASSERT_TRUE(out->close());
}

// The output (whole tiles: the padding of edge tiles varies between runs) written on a disk
// with room for all of it but its last block (the file it would
// replace takes one): the write fails with the disk's reason, and that file stays as it was.
TEST_F(CliBadFiles, ATiffOutputCutInItsLastBlockIsAFailureInEveryLayout) {
    std::string why;
    mounted_ = mountSmallDisk(outputs(), "1m", why);
    if (!mounted_) GTEST_SKIP() << why;
    const long block = ::sysconf(_SC_PAGESIZE);  // tmpfs counts whole pages
    for (const TiffLayout& layout : kTiffLayouts) {
        SCOPED_TRACE(layout.name);
        const fs::path input = inputs() / "layout.tif";
        writeTiff(input, layout);
        const fs::path whole = root_ / "whole.tif";
        ASSERT_EQ(render(input, whole, "--expand 32", root_).status, 0);
        const auto blocks = (fs::file_size(whole) + static_cast<std::uintmax_t>(block) - 1) /
                            static_cast<std::uintmax_t>(block);
        ASSERT_TRUE(holdsWholeImage(whole));

        const fs::path output = outputs() / "kept.tif";
        writeBytes(output, "the previous render");
        const std::string size = std::to_string(blocks * static_cast<std::uintmax_t>(block));
        ASSERT_EQ(
            ::mount("tmpfs", outputs().c_str(), "tmpfs", MS_REMOUNT, ("size=" + size).c_str()), 0)
            << std::strerror(errno);
        const ToolResult run = render(input, output, "--expand 32", root_);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("cannot write '" + output.string() + "': No space left on device"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(entries(outputs()), std::vector<std::string>{"kept.tif"});
        EXPECT_TRUE(readBytes(output) == "the previous render");  // not printed: binary
        fs::remove(output);
        ASSERT_EQ(::mount("tmpfs", outputs().c_str(), "tmpfs", MS_REMOUNT, "size=1m"), 0);
    }
}

}  // namespace
