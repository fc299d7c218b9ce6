// The tool's PNG writer against OpenImageIO's (libpng's): the same samples decoded, bit for
// bit, at every depth and channel count, whole or in bands, in one piece of the stream or many.
#include "files/png_writer.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/tool_image.h"
#include "files/channel_mapping.h"
#include "files/image_file.h"
#include "files/output_format.h"
#include "files/parallel_deflate.h"
#include "temp_directory.h"

namespace {

using pqhost::Depth;
using pqhost::Image;

// Host pixels that differ in every channel and reach each depth's extremes; smooth enough in
// places for the filters to matter.
Image patterned(Depth depth, A_long width, A_long height) {
    Image image = cli::packedImage(depth, width, height);
    for (A_long y = 0; y < height; ++y)
        for (A_long x = 0; x < width; ++x) {
            const auto n = static_cast<unsigned>(y * width + x);
            // Stays within 0 to 96, so the multiples below keep in range: at most 192 at 8 bits,
            // 28800 at 16 bits and exactly 1.0 in float.
            const auto a = static_cast<unsigned>((x * 3 + y) % 97);
            // Steps far from pixel to pixel; the product may wrap in large images, which is well
            // defined for unsigned values.
            const unsigned b = n * 7919u;
            const auto c = static_cast<unsigned>((x / 4) ^ (y * 5));
            switch (depth) {
                case Depth::k8:
                    image.at<PF_Pixel>(x, y) = {static_cast<A_u_char>(b >> 3),
                                                static_cast<A_u_char>(a * 2),
                                                static_cast<A_u_char>(c), static_cast<A_u_char>(n)};
                    break;
                case Depth::k16:
                    // Host 16-bit channels run from 0 to 32768 and not to 65535, so the remainder
                    // by 32769 keeps values legal and still lets them reach the top.
                    image.at<PF_Pixel16>(x, y) = {
                        static_cast<A_u_short>((b >> 3) % 32769), static_cast<A_u_short>(a * 300),
                        static_cast<A_u_short>(c * 64 % 32769), static_cast<A_u_short>(n % 32769)};
                    break;
                case Depth::kFloat:
                    // The first and last values leave the range 0 to 1 (about -0.05 to 1.06, and
                    // -0.5 to 1.5), so writing to an integer file also tests how out-of-range
                    // samples are brought in.
                    image.at<PF_PixelFloat>(x, y) = {static_cast<float>(b % 1000) / 900.0f - 0.05f,
                                                     static_cast<float>(a) / 96.0f,
                                                     static_cast<float>(c % 256) / 255.0f,
                                                     static_cast<float>(n % 7) / 3.0f - 0.5f};
                    break;
            }
        }
    return image;
}

// Lists the host channel behind each file channel, in file order. One and two channels take their
// grey from red, and an even count ends in alpha; the default case serves four channels.
std::vector<cli::ChannelPlace> placesFor(int channels) {
    using cli::PixelChannel;
    switch (channels) {
        case 1: return {{0, PixelChannel::kRed}};
        case 2: return {{0, PixelChannel::kRed}, {0, PixelChannel::kAlpha}};
        case 3:
            return {{0, PixelChannel::kRed}, {0, PixelChannel::kGreen}, {0, PixelChannel::kBlue}};
        default:
            return {{0, PixelChannel::kRed},
                    {0, PixelChannel::kGreen},
                    {0, PixelChannel::kBlue},
                    {0, PixelChannel::kAlpha}};
    }
}

// The type of the samples in the buffer handed to OpenImageIO, which follows the host depth and
// not the file's: a 16-bit image may go to an 8-bit file, converted by the library.
OIIO::TypeDesc hostType(Depth depth) {
    return depth == Depth::k8    ? OIIO::TypeDesc::UINT8
           : depth == Depth::k16 ? OIIO::TypeDesc::UINT16
                                 : OIIO::TypeDesc::FLOAT;
}

// The file's samples as stored, read through OpenImageIO's PNG reader (libpng).
std::vector<std::uint16_t> decoded(const std::filesystem::path& path, OIIO::ImageSpec& spec) {
    OIIO::ImageSpec config;
    // Without this the reader multiplies colour by alpha, and the samples returned would no longer
    // be those stored.
    config.attribute("oiio:UnassociatedAlpha", 1);
    auto in = OIIO::ImageInput::open(path.string(), &config);
    if (!in) throw std::runtime_error(OIIO::geterror());
    spec = in->spec();
    // Files of both depths are read as 16 bits, so one comparison serves them; an 8-bit 255
    // becomes 65535. The depth itself is therefore lost here and has to be checked from spec.
    std::vector<std::uint16_t> samples(spec.image_pixels() *
                                       static_cast<std::size_t>(spec.nchannels));
    if (!in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT16, samples.data()))
        throw std::runtime_error(in->geterror());
    // Catches an error text that the reader left behind although the read succeeded.
    EXPECT_EQ(in->geterror(), "");
    return samples;
}

// What OpenImageIO's writer writes of the same host image and spec: the former writer.
void writeWithLibpng(const std::filesystem::path& path, const Image& image,
                     const cli::OutputPart& part) {
    const auto width = static_cast<std::size_t>(image.width());
    // Counted in samples, not bytes: 250 pixels of 3 channels make 750. Only the buffer's size is
    // multiplied by the bytes of a sample.
    const std::size_t rowSamples = width * part.places.size();
    std::vector<std::uint8_t> samples(rowSamples * static_cast<std::size_t>(image.height()) *
                                      hostType(image.depth()).size());
    for (A_long y = 0; y < image.height(); ++y) {
        const std::size_t at = rowSamples * static_cast<std::size_t>(y);
        const std::span<const Image> images(&image, 1);
        switch (image.depth()) {
            case Depth::k8:
                cli::hostToSamples(images, y, part.places, width, samples.data() + at);
                break;
            case Depth::k16:
                // The cast comes before the offset is added, so that at moves by whole samples;
                // added to the byte pointer, it would put 16-bit rows at half their distance.
                cli::hostToSamples(images, y, part.places, width,
                                   reinterpret_cast<std::uint16_t*>(samples.data()) + at);
                break;
            case Depth::kFloat:
                cli::hostToSamples(images, y, part.places, width,
                                   reinterpret_cast<float*>(samples.data()) + at);
                break;
        }
    }
    OIIO::ImageSpec spec = part.spec;
    // Tells the writer that colour is not multiplied by alpha; otherwise it would divide by alpha
    // before storing and the samples would differ from the host's.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    auto out = OIIO::ImageOutput::create(path.string());
    // A fatal assertion needs a function that returns void, and it leaves only this helper: the
    // calling test goes on.
    ASSERT_TRUE(out && out->open(path.string(), spec) &&
                out->write_image(hostType(image.depth()), samples.data()) && out->close());
}

// The image cut into bands of `rows` rows, each a host image of its own.
struct Bands {
    std::vector<Image> images;
    int rows;
    // The returned function keeps a pointer to this object and hands out spans into images, so the
    // Bands must stay alive and in place while a writer uses it.
    cli::ImageBands bands() const {
        return [this](int row) {
            // With 64 rows to a band, row 130 falls in band 2, which starts at row 128; the start
            // is returned so that the row's place inside the band can be found.
            const std::size_t band = static_cast<std::size_t>(row / rows);
            return cli::ImageBand{std::span(&images[band], 1), static_cast<int>(band) * rows};
        };
    }
};

Bands cut(const Image& image, int rows) {
    Bands bands{{}, rows};
    for (A_long top = 0; top < image.height(); top += rows) {
        // The last band takes what is left: a height of 131 cut by 64 gives bands of 64, 64 and 3
        // rows.
        const A_long bottom = std::min<A_long>(top + rows, image.height());
        Image band = image.crop(PF_LRect{0, top, image.width(), bottom});
        bands.images.push_back(std::move(band));
    }
    return bands;
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngWriter, DecodesToTheSamplesOfLibpngsWriterAtEveryDepthAndChannelCount) {
    const struct {
        int channels;
        OIIO::TypeDesc file;
        Depth host;
        A_long width, height;
        int level;  // below 6 every row filtered "up", from 6 on each row's filter chosen
    } cases[] = {
        {1, OIIO::TypeDesc::UINT8, Depth::k8, 1, 1, 3},
        {2, OIIO::TypeDesc::UINT8, Depth::k8, 7, 131, 3},
        {3, OIIO::TypeDesc::UINT8, Depth::k8, 611, 300, 3},  // several pieces of the stream
        {4, OIIO::TypeDesc::UINT8, Depth::k8, 333, 97, 6},
        {1, OIIO::TypeDesc::UINT16, Depth::k16, 129, 65, 9},
        {2, OIIO::TypeDesc::UINT16, Depth::k16, 3, 2, 0},
        {3, OIIO::TypeDesc::UINT16, Depth::k16, 250, 160, 1},
        {4, OIIO::TypeDesc::UINT16, Depth::k16, 401, 233, 3},  // several pieces
        {4, OIIO::TypeDesc::UINT8, Depth::k16, 65, 33, 3},     // converted as libpng's
        {3, OIIO::TypeDesc::UINT16, Depth::k8, 65, 33, 7},
        {4, OIIO::TypeDesc::UINT16, Depth::kFloat, 77, 41, 3},
        {1, OIIO::TypeDesc::UINT8, Depth::kFloat, 77, 41, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels " + c.file.c_str() + " from depth " +
                     std::to_string(static_cast<int>(c.host)) + ", " + std::to_string(c.width) +
                     "x" + std::to_string(c.height) + " at level " + std::to_string(c.level));
        const TempDirectory dir;
        const Image image = patterned(c.host, c.width, c.height);
        // The part refers to image through a span of one element and does not own it, so image has
        // to outlive the writes below.
        cli::OutputPart part{OIIO::ImageSpec(c.width, c.height, c.channels, c.file),
                             placesFor(c.channels), cli::wholeImages(std::span(&image, 1))};
        // Alpha is the last channel when the count is even (index 1 of 2, index 3 of 4); -1 is
        // OpenImageIO's mark for none.
        part.spec.alpha_channel = c.channels % 2 == 0 ? c.channels - 1 : -1;
        part.spec.attribute("png:compressionLevel", c.level);
        // Both writers receive this same part, so the level and filter setting are equal in the
        // two files.
        part.spec.attribute("png:filter",
                            c.level < cli::kPngLevelChoosingFilters ? cli::kPngFilterUp : 0);
        part.pngChunks = cli::PngMetadata{};
        cli::writeImageFile(dir / "ours.png", std::span(&part, 1));
        writeWithLibpng(dir / "libpng.png", image, part);

        OIIO::ImageSpec ours, theirs;
        const std::vector<std::uint16_t> oursDecoded = decoded(dir / "ours.png", ours);
        // Compares decoded samples and not file bytes, since two encoders may compress the same
        // pixels differently.
        EXPECT_EQ(oursDecoded, decoded(dir / "libpng.png", theirs));
        // Needed beside the samples, which were widened to 16 bits: an 8-bit file written in place
        // of a 16-bit one is named here directly.
        EXPECT_EQ(ours.format, c.file);
        EXPECT_EQ(ours.nchannels, c.channels);
        EXPECT_EQ(ours.alpha_channel, theirs.alpha_channel);

        // In bands of any height, the same bytes.
        for (const int rows : {1, 5, 64}) {
            const Bands bands = cut(image, rows);
            // Only the source of rows changes; spec, places and metadata stay those of the whole
            // image, so any difference comes from the banding.
            cli::OutputPart banded = part;
            banded.bands = bands.bands();
            cli::writeImageFile(dir / "banded.png", std::span(&banded, 1));
            // Here one writer is compared with itself, so the files must match to the byte and not
            // just in their pixels.
            EXPECT_EQ(contents(dir / "banded.png"), contents(dir / "ours.png")) << rows << " rows";
        }
    }
}

TEST(PngWriter, IsNoLargerThanLibpngsFileAtTheSameLevel) {
    const TempDirectory dir;
    // Four channels of 8 bits make 3,360,000 bytes of samples, plus one filter byte for each of
    // the 700 rows.
    const Image image = patterned(Depth::k8, 1200, 700);  // many pieces of the stream
    for (const int level : {1, 3, 6, 9}) {
        SCOPED_TRACE(level);
        cli::OutputPart part{OIIO::ImageSpec(1200, 700, 4, OIIO::TypeDesc::UINT8), placesFor(4),
                             cli::wholeImages(std::span(&image, 1))};
        part.spec.attribute("png:compressionLevel", level);
        part.spec.attribute("png:filter",
                            level < cli::kPngLevelChoosingFilters ? cli::kPngFilterUp : 0);
        part.pngChunks = cli::PngMetadata{};
        cli::writeImageFile(dir / "ours.png", std::span(&part, 1));
        writeWithLibpng(dir / "libpng.png", image, part);
        // The 2% leaves room for what cutting the stream into pieces costs.
        EXPECT_LE(static_cast<double>(std::filesystem::file_size(dir / "ours.png")),
                  static_cast<double>(std::filesystem::file_size(dir / "libpng.png")) * 1.02);
    }
}

}  // namespace
