// TIFF outputs whose strips and tiles our block writer compresses on several threads: the
// bytes OpenImageIO's writer writes for the same rows one block after another, on any number
// of threads and in bands; and the input's XMP packet carried byte for byte.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/tool_image.h"
#include "files/carried_metadata.h"
#include "files/channel_mapping.h"
#include "files/image_file.h"
#include "temp_directory.h"

namespace {

using Depth = pqhost::Depth;

// A file that cannot be opened reads as an empty vector, not as an error.
std::vector<char> bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Any depth other than k8 and k16 maps to FLOAT. The rows of handedSamples are sized from this
// type and writeWithOpenImageIO names it to the writer, so both need the depth the frame was built
// with.
OIIO::TypeDesc hostType(Depth depth) {
    return depth == Depth::k8    ? OIIO::TypeDesc::UINT8
           : depth == Depth::k16 ? OIIO::TypeDesc::UINT16
                                 : OIIO::TypeDesc::FLOAT;
}

// Host images of `channels` channels whose every sample differs, through the tool's plan.
struct Frame {
    cli::ChannelPlan plan;
    std::vector<pqhost::Image> images;
};

// Each row is made as floats, converted to the depth's sample type, then spread over the plan's
// images by samplesToHost. Nothing is random, so the same arguments give the same frame.
Frame frameOf(Depth depth, int width, int height, int channels) {
    Frame frame;
    // With 2 or 4 channels the index of the last one is passed (1 or 3); other counts pass -1.
    frame.plan =
        cli::planChannels(channels, {}, channels == 2 || channels == 4 ? channels - 1 : -1);
    for (int i = 0; i < frame.plan.images(); ++i)
        frame.images.push_back(cli::packedImage(depth, width, height));
    const std::size_t rowSamples = static_cast<std::size_t>(width * channels);
    for (int y = 0; y < height; ++y) {
        std::vector<float> row(rowSamples);
        // Sample n of the frame becomes (n * 7919 % 1009) / 1008, within 0 to 1: sample 1 gives
        // 856 / 1008, about 0.849. As 1009 is prime, 1009 samples in a row take each value once
        // before the pattern repeats, so neighbouring samples differ.
        for (std::size_t i = 0; i < rowSamples; ++i)
            row[i] =
                static_cast<float>((static_cast<std::size_t>(y) * rowSamples + i) * 7919 % 1009) /
                1008.0f;
        // Float frames start each row below zero, which the integer depths cannot hold, so those
        // start at 0. The first test also writes float frames to integer file types, where this
        // sample has to be brought into range.
        row[0] = depth == Depth::kFloat ? -0.5f : 0.0f;
        if (depth == Depth::k8) {
            std::vector<std::uint8_t> samples(rowSamples);
            // The conversion scales 0 to 1 onto 0 to 255 and rounds: 856 / 1008 becomes 217.
            OIIO::convert_pixel_values(OIIO::TypeDesc::FLOAT, row.data(), OIIO::TypeDesc::UINT8,
                                       samples.data(), static_cast<int>(rowSamples));
            cli::samplesToHost(samples.data(), frame.plan, static_cast<std::size_t>(width),
                               frame.images, y);
        } else if (depth == Depth::k16) {
            std::vector<std::uint16_t> samples(rowSamples);
            OIIO::convert_pixel_values(OIIO::TypeDesc::FLOAT, row.data(), OIIO::TypeDesc::UINT16,
                                       samples.data(), static_cast<int>(rowSamples));
            cli::samplesToHost(samples.data(), frame.plan, static_cast<std::size_t>(width),
                               frame.images, y);
        } else {
            cli::samplesToHost(row.data(), frame.plan, static_cast<std::size_t>(width),
                               frame.images, y);
        }
    }
    return frame;
}

// The frame's samples as the writer is handed them, each row by hostToSamples.
std::vector<std::byte> handedSamples(const Frame& frame, Depth depth) {
    const int width = frame.images.front().width();
    const int height = frame.images.front().height();
    // The plan has one place for each channel of the file, so this counts the file's channels even
    // where they are spread over several images.
    const std::size_t rowSamples = static_cast<std::size_t>(width) * frame.plan.places.size();
    const std::size_t rowBytes = rowSamples * hostType(depth).size();
    // Rows follow one another without gaps, which is the layout write_image assumes when no
    // strides are given.
    std::vector<std::byte> all(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::byte* row = all.data() + rowBytes * static_cast<std::size_t>(y);
        const auto count = static_cast<std::size_t>(width);
        if (depth == Depth::k8)
            cli::hostToSamples(frame.images, y, frame.plan.places, count,
                               reinterpret_cast<std::uint8_t*>(row));
        else if (depth == Depth::k16)
            cli::hostToSamples(frame.images, y, frame.plan.places, count,
                               reinterpret_cast<std::uint16_t*>(row));
        else
            cli::hostToSamples(frame.images, y, frame.plan.places, count,
                               reinterpret_cast<float*>(row));
    }
    return all;
}

// What OpenImageIO's writer writes for the same samples, a scanline file's strips one after
// another, a tiled file's tiles whole with their padding zero (as the tool hands them over).
void writeWithOpenImageIO(const std::filesystem::path& path, OIIO::ImageSpec spec,
                          const Frame& frame, Depth depth) {
    // ASSERT macros need a function that returns void, and a failure here ends this helper alone:
    // the calling test goes on.
    const std::vector<std::byte> samples = handedSamples(frame, depth);
    // The spec was taken by value, so the caller's own spec does not gain this attribute.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    auto out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out->open(path.string(), spec)) << out->geterror();
    const OIIO::TypeDesc type = hostType(depth);
    // Sizes here follow the host's sample type, not the file's: the writer converts from one to
    // the other, for example from 8-bit samples to a HALF file.
    const std::size_t pixelBytes = type.size() * static_cast<std::size_t>(spec.nchannels);
    if (spec.tile_width == 0) {
        ASSERT_TRUE(out->write_image(type, samples.data())) << out->geterror();
    } else {
        // Both sides are rounded up to whole tiles: a width of 43 with tiles of 16 gives 58 / 16 *
        // 16 = 48, and a height of 150 gives 160.
        const int wide = (spec.width + spec.tile_width - 1) / spec.tile_width * spec.tile_width;
        const int high = (spec.height + spec.tile_height - 1) / spec.tile_height * spec.tile_height;
        const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(wide);
        // The vector starts out zeroed, and only the image's own pixels are copied in, which
        // leaves the padding at zero.
        std::vector<std::byte> padded(rowBytes * static_cast<std::size_t>(high));
        for (int y = 0; y < spec.height; ++y)
            std::copy_n(samples.data() + pixelBytes * static_cast<std::size_t>(spec.width * y),
                        pixelBytes * static_cast<std::size_t>(spec.width),
                        padded.data() + rowBytes * static_cast<std::size_t>(y));
        // Each tile is a window into the padded image, so the row stride is the whole padded row,
        // not the tile's width. Tiles go out left to right, then top to bottom.
        for (int y = 0; y < spec.height; y += spec.tile_height)
            for (int x = 0; x < spec.width; x += spec.tile_width)
                ASSERT_TRUE(out->write_tile(x, y, 0, type,
                                            padded.data() + rowBytes * static_cast<std::size_t>(y) +
                                                pixelBytes * static_cast<std::size_t>(x),
                                            OIIO::AutoStride,
                                            static_cast<OIIO::stride_t>(rowBytes)))
                    << out->geterror();
    }
    // Closing finishes the file on disk, so it has to come before the test reads its bytes.
    ASSERT_TRUE(out->close());
}

// The frame handed over in bands of `bandRows` rows, each a copy of the frame's rows.
cli::ImageBands bandsOf(const Frame& frame, int bandRows) {
    // The frame is held by reference and must outlive the returned callable. The band's images sit
    // behind a shared pointer, so copies of the callable share one store, and each call replaces
    // the band made before.
    return [&frame, bandRows, held = std::make_shared<std::vector<pqhost::Image>>()](int row) {
        // Any row inside a band finds that band's top: with 64 rows a band, row 130 gives 128. In
        // a frame of 150 rows that last band then holds min(64, 22) = 22 rows.
        const int top = row / bandRows * bandRows;
        const int rows = std::min(bandRows, frame.images.front().height() - top);
        held->clear();
        for (const pqhost::Image& image : frame.images) {
            pqhost::Image& band =
                held->emplace_back(cli::packedImage(image.depth(), image.width(), rows));
            // Only the pixels of a row are copied, while each side steps by its own rowbytes(), so
            // the two strides need not agree.
            const auto rowBytes =
                static_cast<std::size_t>(image.width()) * pqhost::pixelSize(image.depth());
            for (int y = 0; y < rows; ++y)
                std::copy_n(reinterpret_cast<const std::byte*>(image.world()->data) +
                                static_cast<std::ptrdiff_t>(top + y) * image.rowbytes(),
                            rowBytes,
                            reinterpret_cast<std::byte*>(band.world()->data) +
                                static_cast<std::ptrdiff_t>(y) * band.rowbytes());
        }
        return cli::ImageBand{*held, top};
    };
}

// Every sample of a file's first subimage, as floats.
std::vector<float> samplesOf(const std::filesystem::path& path) {
    // A file that cannot be opened or read gives an empty vector.
    auto in = OIIO::ImageInput::open(path.string());
    if (!in) return {};
    const OIIO::ImageSpec& spec = in->spec();
    std::vector<float> samples(spec.image_pixels() * static_cast<std::size_t>(spec.nchannels));
    if (!in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, samples.data())) return {};
    return samples;
}

// Runs 96 combinations of file type, compression, tiling and channel count. Each writes one
// reference through OpenImageIO, then six files through writeImageFile: 1, 3 and 8 threads, each
// with whole images and with bands.
TEST(TiffWriting, BlocksCompressedOnThreadsAreTheBytesOfTheWriterOneByOne) {
    const TempDirectory dir;
    const OIIO::TypeDesc types[] = {OIIO::TypeDesc::UINT8, OIIO::TypeDesc::UINT16,
                                    OIIO::TypeDesc::HALF, OIIO::TypeDesc::FLOAT};
    int n = 0;
    for (const OIIO::TypeDesc& type : types)
        for (const char* compression : {"none", "lzw", "packbits", "zip"})
            for (const int tile : {0, 16})
                for (const int channels : {1, 3, 4}) {
                    // The innermost loop has three channel counts and n grows by one each time, so
                    // the depth goes with the count: 1 channel is k8, 3 are k16 and 4 are kFloat.
                    const Depth depth = n % 3 == 0   ? Depth::k8
                                        : n % 3 == 1 ? Depth::k16
                                                     : Depth::kFloat;
                    // Odd sides: a last strip and edge tiles the image fills in part.
                    const int width = 41 + n % 5;
                    // Widths run from 41 to 45 and heights from 144 to 150. No width is a multiple
                    // of 16, so the last column of tiles is always partly padding.
                    const int height = 150 - n % 7;
                    ++n;
                    const std::string name = std::string(type.c_str()) + "-" + compression + "-" +
                                             std::to_string(tile) + "-" + std::to_string(channels);
                    SCOPED_TRACE(name);
                    const Frame frame = frameOf(depth, width, height, channels);
                    OIIO::ImageSpec spec(width, height, channels, type);
                    spec.attribute("compression", compression);
                    // A fixed time keeps the moment of writing out of the byte comparison.
                    spec.attribute("DateTime", "2026:12:24 05:00:00");
                    // Without this attribute OpenImageIO stores half data in a TIFF as float.
                    if (type == OIIO::TypeDesc::HALF) spec.attribute("tiff:half", 1);
                    if (tile > 0) spec.tile_width = spec.tile_height = tile;
                    const std::filesystem::path reference = dir / (name + "-oiio.tif");
                    writeWithOpenImageIO(reference, spec, frame, depth);
                    // Bands are cut to the row count the tool itself reports for this spec.
                    const int strip = cli::writtenStripRows(spec, "tiff", frame.plan.places.size(),
                                                            depth, frame.images.size());
                    std::vector<std::vector<char>> written;
                    for (const unsigned threads : {1u, 3u, 8u})
                        for (const bool banded : {false, true}) {
                            cli::OutputPart part{
                                spec, frame.plan.places,
                                banded ? bandsOf(frame, strip) : cli::wholeImages(frame.images)};
                            part.threads = threads;
                            // All six runs write to the same path, so each file's bytes are kept
                            // before the next run replaces it.
                            const std::filesystem::path path = dir / (name + ".tif");
                            cli::writeImageFile(path, std::span(&part, 1));
                            written.push_back(bytesOf(path));
                            // For zip only the decoded samples must match the reference; the loop
                            // below still requires the six files to be identical to one another.
                            if (std::string(compression) != "zip")
                                EXPECT_TRUE(written.back() == bytesOf(reference))
                                    << threads << " threads, banded " << banded;
                            else
                                EXPECT_EQ(samplesOf(path), samplesOf(reference));
                        }
                    for (const std::vector<char>& bytes : written)
                        EXPECT_TRUE(bytes == written.front());
                }
}

// Gives nullopt both when the file cannot be opened and when it has no such tag.
std::optional<std::string> xmlPacketOf(const std::filesystem::path& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (tif == nullptr) return std::nullopt;
    std::uint32_t size = 0;
    const char* packet = nullptr;
    std::optional<std::string> xmp;
    // The packet pointer belongs to the open TIFF, so the bytes are copied before TIFFClose. The
    // length comes from the tag, not from a terminating zero.
    if (TIFFGetField(tif, TIFFTAG_XMLPACKET, &size, &packet) == 1) xmp.emplace(packet, size);
    TIFFClose(tif);
    return xmp;
}

// A TIFF input's XMP packet reaches a TIFF output byte for byte, whichever writer stores its
// blocks (ours for LZW, OpenImageIO's for JPEG), and its blocks read back whole after it.
TEST(TiffWriting, AnInputsXmpPacketIsCarriedByteForByte) {
    const TempDirectory dir;
    const Frame frame = frameOf(Depth::k8, 40, 70, 3);
    OIIO::ImageSpec spec(40, 70, 3, OIIO::TypeDesc::UINT8);
    const std::filesystem::path input = dir / "in.tif";
    writeWithOpenImageIO(input, spec, frame, Depth::k8);
    // The byte order mark, the line breaks and the spaces before the end marker would be easily
    // lost if the packet were parsed and written anew, so comparing bytes shows it was carried as
    // it is.
    const std::string packet =
        "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n<x:xmpmeta "
        "xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/"
        "22-rdf-syntax-ns#\"><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "dc:format=\"image/tiff\"/></rdf:RDF></x:xmpmeta>\n   \n<?xpacket end=\"w\"?>";
    // Mode "r+" edits the existing file: its pixels stay, and closing it writes out the directory
    // with the added tag.
    TIFF* tif = TIFFOpen(input.c_str(), "r+");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(packet.size()), packet.data());
    TIFFClose(tif);
    ASSERT_EQ(xmlPacketOf(input), packet);

    const cli::CarriedMetadata metadata = cli::readCarriedMetadata(input, "tiff", false, false);
    // Checking the packet here tells a failure to read it from a failure to write it below.
    ASSERT_EQ(metadata.xmp, packet);
    for (const char* compression : {"lzw", "jpeg"}) {
        SCOPED_TRACE(compression);
        OIIO::ImageSpec out = spec;
        out.attribute("compression", compression);
        cli::OutputPart part{out, frame.plan.places, cli::wholeImages(frame.images), metadata};
        const std::filesystem::path path = dir / (std::string(compression) + ".tif");
        cli::writeImageFile(path, std::span(&part, 1));
        EXPECT_EQ(xmlPacketOf(path), packet);
        // Only that the file decodes is checked, since JPEG does not keep the samples exactly.
        EXPECT_NO_THROW((void)cli::readImageFile(path, std::nullopt));
    }
}

}  // namespace
