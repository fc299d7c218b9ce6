// The built tool carries a photo's metadata as its file stores it: the EXIF block byte for byte
// between JPEG and WebP, the colour profile, EXIF and XMP in a WebP's chunks both ways, no
// fields made up from others; and writes JPEG with Huffman tables optimised for the image.
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "files/raw_exif.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

constexpr int kWidth = 24;
constexpr int kHeight = 16;

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string bigEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

// A directory entry whose value fits in its four bytes (or points at `offset`).
std::string entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::string value) {
    value.resize(4, '\0');
    return bigEndian(tag, 2) + bigEndian(type, 2) + bigEndian(count, 4) + value;
}

// A camera's EXIF block, big-endian, as OpenImageIO would not write it: ExifVersion 0232,
// GPSVersionID 2.3, IFD0's ResolutionUnit, a maker's private field, Orientation 6.
std::string cameraExif() {
    constexpr std::uint32_t kIfd0 = 8;
    constexpr std::uint32_t kIfd0Entries = 7;
    constexpr std::uint32_t kRationals = kIfd0 + 2 + kIfd0Entries * 12 + 4;
    constexpr std::uint32_t kExifIfd = kRationals + 16;
    constexpr std::uint32_t kGpsIfd = kExifIfd + 2 + 12 + 4;
    std::string block = std::string("MM\0*", 4) + bigEndian(kIfd0, 4) + bigEndian(kIfd0Entries, 2);
    block += entry(0x0112, 3, 1, bigEndian(6, 2));               // Orientation
    block += entry(0x011A, 5, 1, bigEndian(kRationals, 4));      // XResolution
    block += entry(0x011B, 5, 1, bigEndian(kRationals + 8, 4));  // YResolution
    block += entry(0x0128, 3, 1, bigEndian(2, 2));               // ResolutionUnit: inches
    block += entry(0x8769, 4, 1, bigEndian(kExifIfd, 4));
    block += entry(0x8825, 4, 1, bigEndian(kGpsIfd, 4));
    block += entry(0xEEEE, 7, 4, "PQ\x01\x02");  // a maker's field
    block += bigEndian(0, 4);
    block += bigEndian(300, 4) + bigEndian(1, 4) + bigEndian(150, 4) + bigEndian(1, 4);
    block += bigEndian(1, 2) + entry(0x9000, 7, 4, "0232") + bigEndian(0, 4);
    block += bigEndian(1, 2) + entry(0x0000, 1, 4, std::string("\2\3\0\0", 4)) + bigEndian(0, 4);
    return block;
}

const std::string kXmp =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/"
    "22-rdf-syntax-ns#\"><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:lr=\"http://ns.adobe.com/lightroom/1.0/\" lr:hierarchicalSubject=\"trips|coast\"><dc:"
    "creator><rdf:Seq><rdf:li>Jane Doe</rdf:li></rdf:Seq></dc:creator></rdf:Description></rdf:"
    "RDF></x:xmpmeta>";

// An RGB display profile with one tag, its copyright.
std::string iccProfile() {
    std::string profile(156, '\0');
    const auto put = [&](std::size_t at, std::uint32_t v) {
        profile.replace(at, 4, bigEndian(v, 4));
    };
    put(0, 156);
    put(8, 0x02100000);
    put(12, 0x6D6E7472);  // 'mntr'
    put(16, 0x52474220);  // 'RGB '
    put(20, 0x58595A20);  // 'XYZ '
    put(36, 0x61637370);  // 'acsp'
    put(128, 1);
    put(132, 0x63707274);  // 'cprt'
    put(136, 144);
    put(140, 12);
    put(144, 0x74657874);  // 'text'
    put(152, 0x50510000);
    return profile;
}

std::string segment(unsigned char marker, const std::string& payload) {
    return std::string{'\xFF', static_cast<char>(marker)} +
           bigEndian(static_cast<std::uint32_t>(payload.size() + 2), 2) + payload;
}

// Noise, which a photo's coding resembles more than a flat pattern does.
void writeNoise(const std::filesystem::path& path, int width, int height) {
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(width * height * 3));
    std::uint32_t state = 12345;
    for (std::uint8_t& s : samples) {
        state = state * 1664525u + 1013904223u;
        s = static_cast<std::uint8_t>(state >> 24);
    }
    writeRaw(path, width, height, 3, samples);
}

// A camera's JPEG: OpenImageIO's pixels, its own header segments replaced by the camera's
// EXIF (unless left out), XMP and colour profile after the JFIF segment.
void writeCameraJpeg(const std::filesystem::path& path, bool withExif = true) {
    writeNoise(path, kWidth, kHeight);
    const std::string written = contents(path);
    std::string jpeg = written.substr(0, 2);
    std::size_t at = 2;
    while (static_cast<unsigned char>(written[at + 1]) >= 0xE0 &&
           static_cast<unsigned char>(written[at + 1]) <= 0xEF) {
        const std::size_t length = std::size_t{static_cast<unsigned char>(written[at + 2])} << 8 |
                                   static_cast<unsigned char>(written[at + 3]);
        if (written[at + 1] == '\xE0') jpeg += written.substr(at, 2 + length);
        at += 2 + length;
    }
    if (withExif) jpeg += segment(0xE1, std::string(cli::kExifPrefix) + cameraExif());
    jpeg += segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/", 29) + kXmp);
    jpeg += segment(0xE2, std::string("ICC_PROFILE\0\1\1", 14) + iccProfile());
    jpeg += written.substr(at);
    std::ofstream(path, std::ios::binary) << jpeg;
}

// The payload of a WebP's chunk, read by libwebpdemux; empty where there is none.
std::string webpChunk(const std::string& file, const char* fourcc) {
    const WebPData data{reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
    WebPDemuxer* demux = WebPDemux(&data);
    if (demux == nullptr) return "not a WebP";
    WebPChunkIterator chunk;
    std::string payload;
    if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) {
        payload.assign(reinterpret_cast<const char*>(chunk.chunk.bytes), chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    WebPDemuxDelete(demux);
    return payload;
}

void render(const std::filesystem::path& in, const std::filesystem::path& out,
            std::vector<std::string> more = {}) {
    std::vector<std::string> args{"render", in, out, "--expand", "3", "--quiet"};
    args.insert(args.end(), more.begin(), more.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
}

TEST(ToolMetadata, ExifIsCopiedByteForByteBetweenJpegAndWebp) {
    const TempDirectory dir;
    writeCameraJpeg(dir / "camera.jpg");
    render(dir / "camera.jpg", dir / "camera.webp");
    const std::string exif = cameraExif();
    const struct {
        const char* input;
        const char* output;
        std::vector<std::string> args;
        std::string exif;
    } cases[] = {
        {"camera.jpg", "out.jpg", {}, exif},
        {"camera.jpg", "out.webp", {}, exif},
        {"camera.webp", "out.jpg", {}, exif},
        {"camera.webp", "out.webp", {}, exif},
        // Shown upright: Orientation 1, and the resolutions swapped as the sides were.
        {"camera.jpg", "upright.jpg", {"--auto-orient"}, cli::uprightExif(exif, true)},
        {"camera.webp", "upright.webp", {"--auto-orient"}, cli::uprightExif(exif, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " -> " + c.output);
        render(dir / c.input, dir / c.output, c.args);
        EXPECT_EQ(cli::readRawExif(dir / c.output), c.exif);
    }
    EXPECT_NE(cli::uprightExif(exif, true), exif);
    // Nothing made up from the XMP: no IPTC segment.
    EXPECT_EQ(contents(dir / "out.jpg").find("Photoshop 3.0"), std::string::npos);
}

TEST(ToolMetadata, AWebpHoldsTheProfileExifAndXmpInItsChunksAndGivesThemBack) {
    const TempDirectory dir;
    writeCameraJpeg(dir / "camera.jpg");
    render(dir / "camera.jpg", dir / "out.webp");
    const std::string webp = contents(dir / "out.webp");
    EXPECT_EQ(webpChunk(webp, "ICCP"), iccProfile());
    EXPECT_EQ(webpChunk(webp, "EXIF"), cameraExif());
    EXPECT_EQ(webpChunk(webp, "XMP "), kXmp);

    // Read as the readers of other formats describe theirs.
    const cli::InputImageFile input(dir / "out.webp");
    const OIIO::ImageSpec& spec = input.subimages().front();
    const OIIO::ParamValue* profile = spec.find_attribute("ICCProfile");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(profile->data()), profile->type().size()),
              iccProfile());
    EXPECT_EQ(spec.get_int_attribute("Orientation"), 6);
    EXPECT_EQ(spec.get_string_attribute("Exif:ExifVersion"), "0232");
    EXPECT_NE(spec.find_attribute("GPS:VersionID"), nullptr);
    // Into JPEG, the XMP as it was.
    render(dir / "out.webp", dir / "out.jpg");
    EXPECT_NE(
        contents(dir / "out.jpg").find(std::string("http://ns.adobe.com/xap/1.0/", 29) + kXmp),
        std::string::npos);
    // Into TIFF, the profile; and from there back into WebP.
    render(dir / "out.webp", dir / "out.tif");
    // And back into WebP, whose profile comes from the TIFF's.
    render(dir / "out.tif", dir / "again.webp");
    EXPECT_EQ(webpChunk(contents(dir / "again.webp"), "ICCP"), iccProfile());
}

TEST(ToolMetadata, AFileWithoutExifGivesOutputsWithoutExif) {
    const TempDirectory dir;
    writeCameraJpeg(dir / "no-exif.jpg", false);
    render(dir / "no-exif.jpg", dir / "no-exif.webp");
    for (const char* output : {"out.jpg", "out.webp"})
        for (const char* input : {"no-exif.jpg", "no-exif.webp"}) {
            SCOPED_TRACE(std::string(input) + " -> " + output);
            render(dir / input, dir / output);
            // None made of OpenImageIO's fields, whose Artist comes from the XMP's creator.
            EXPECT_EQ(cli::readRawExif(dir / output), std::nullopt);
        }
}

std::string littleEndian(std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

TEST(ToolMetadata, AnExifBlockLargerThanAJpegSegmentGoesInAsItsFields) {
    const TempDirectory dir;
    writeCameraJpeg(dir / "camera.jpg");
    render(dir / "camera.jpg", dir / "camera.webp");
    // The WebP's EXIF chunk given 70000 bytes more than its fields take.
    std::string webp = contents(dir / "camera.webp");
    const std::size_t at = webp.find("EXIF", 12);
    ASSERT_NE(at, std::string::npos);
    const std::string block = cameraExif() + std::string(70000, '\0');
    const std::size_t old = cameraExif().size() + cameraExif().size() % 2;
    webp.replace(at + 4, 4 + old, littleEndian(static_cast<std::uint32_t>(block.size())) + block);
    webp.replace(4, 4, littleEndian(static_cast<std::uint32_t>(webp.size() - 8)));
    std::ofstream(dir / "large.webp", std::ios::binary) << webp;
    ASSERT_EQ(cli::readRawExif(dir / "large.webp"), block);

    render(dir / "large.webp", dir / "out.jpg");
    const std::optional<std::string> exif = cli::readRawExif(dir / "out.jpg");
    ASSERT_TRUE(exif.has_value());
    EXPECT_EQ(readRaw<std::uint8_t>(dir / "out.jpg").spec.get_int_attribute("Orientation"), 6);
}

TEST(ToolMetadata, ExiftoolReadsTheWebpsFields) {
    if (std::system("exiftool -ver >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "exiftool is not installed (scripts/bootstrap installs it)";
    const TempDirectory dir;
    writeCameraJpeg(dir / "camera.jpg");
    render(dir / "camera.jpg", dir / "out.webp");
    const std::filesystem::path listing = dir / "fields.txt";
    const std::string command =
        "exiftool -s -s -s -Orientation# -ExifVersion -GPSVersionID "
        "-XMP-dc:Creator -ICC_Profile:ProfileClass '" +
        (dir / "out.webp").string() + "' > '" + listing.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(contents(listing), "6\n0232\n2.3.0.0\nJane Doe\nDisplay Device Profile\n");
}

TEST(ToolJpeg, HuffmanTablesAreOptimisedWithoutChangingAPixel) {
    const TempDirectory dir;
    writeNoise(dir / "noise.png", 96, 64);
    render(dir / "noise.png", dir / "out.png");
    render(dir / "noise.png", dir / "out.jpg");
    render(dir / "noise.png", dir / "progressive.jpg", {"--progressive"});
    // OpenImageIO's writer codes the same pixels with the standard tables.
    const RawImage<std::uint8_t> rendered = readRaw<std::uint8_t>(dir / "out.png");
    {
        auto out = OIIO::ImageOutput::create("standard.jpg");
        OIIO::ImageSpec spec(rendered.spec.width, rendered.spec.height, 3, OIIO::TypeDesc::UINT8);
        spec.attribute("compression", "jpeg:95");
        spec.attribute("jpeg:subsampling", "4:2:0");
        const std::string path = (dir / "standard.jpg").string();
        ASSERT_TRUE(out->open(path, spec) &&
                    out->write_image(OIIO::TypeDesc::UINT8, rendered.samples.data()) &&
                    out->close());
    }
    const std::vector<std::uint8_t> standard = readRaw<std::uint8_t>(dir / "standard.jpg").samples;
    EXPECT_EQ(readRaw<std::uint8_t>(dir / "out.jpg").samples, standard);
    EXPECT_EQ(readRaw<std::uint8_t>(dir / "progressive.jpg").samples, standard);
    EXPECT_LT(std::filesystem::file_size(dir / "out.jpg"),
              std::filesystem::file_size(dir / "standard.jpg"));
    // Baseline, and progressive only when asked (their frames' markers).
    EXPECT_NE(contents(dir / "out.jpg").find("\xFF\xC0"), std::string::npos);
    EXPECT_EQ(contents(dir / "out.jpg").find("\xFF\xC2"), std::string::npos);
    EXPECT_NE(contents(dir / "progressive.jpg").find("\xFF\xC2"), std::string::npos);
}

}  // namespace
