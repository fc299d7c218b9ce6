// TIFF inputs decoded by libtiff on several threads: damaged blocks refused, and the pixels
// those threads decode the ones OpenImageIO's reader gives.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/cli_error.h"
#include "files/image_file.h"
#include "files/tiff_blocks.h"
#include "temp_directory.h"

namespace {

using Depth = pqhost::Depth;

struct TiffLayout {
    OIIO::TypeDesc stored = OIIO::TypeDesc::UINT16;
    int channels = 3;
    const char* compression = "lzw";
    int tile = 0;  // 0: strips
    bool separatePlanes = false;
};

// A photograph's noise over a gradient, the extremes of the samples among it: every sample of
// the image differs from its neighbours, so a block's pixels show any fault in it.
void writeTiff(const std::filesystem::path& path, int width, int height, const TiffLayout& layout) {
    std::vector<float> samples(static_cast<std::size_t>(width * height * layout.channels));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 977) / 977.0f + noise(random);
    samples[0] = 0.0f;
    samples[1] = 1.0f;
    if (layout.stored == OIIO::TypeDesc::FLOAT || layout.stored == OIIO::TypeDesc::HALF)
        samples[2] = -0.75f;  // float files hold values outside 0 to 1
    auto out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out);
    OIIO::ImageSpec spec(width, height, layout.channels, layout.stored);
    spec.attribute("oiio:UnassociatedAlpha", 1);
    spec.attribute("compression", layout.compression);
    if (layout.stored == OIIO::TypeDesc::HALF) spec.attribute("tiff:half", 1);
    if (layout.separatePlanes) spec.attribute("tiff:planarconfig", "separate");
    if (layout.tile > 0) {
        spec.tile_width = layout.tile;
        spec.tile_height = layout.tile;
    }
    ASSERT_TRUE(out->open(path.string(), spec)) << out->geterror();
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, samples.data())) << out->geterror();
    ASSERT_TRUE(out->close());
}

// Where block `block` of the file's first subimage is stored.
std::pair<std::uint64_t, std::uint64_t> blockPlace(const std::filesystem::path& path,
                                                   unsigned block) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (tif == nullptr) return {0, 0};
    const std::pair<std::uint64_t, std::uint64_t> place{TIFFGetStrileOffset(tif, block),
                                                        TIFFGetStrileByteCount(tif, block)};
    TIFFClose(tif);
    return place;
}

std::vector<char> bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

enum class Damage { kGarbled, kZeroed, kCutShort };

// Damages a third of the way into block `block`, as a disk or a transfer would.
void damage(const std::filesystem::path& path, unsigned block, Damage how) {
    const auto [offset, size] = blockPlace(path, block);
    ASSERT_GT(size, 64u);
    std::vector<char> bytes = bytesOf(path);
    const std::size_t from = offset + size / 3;
    std::mt19937 random(11);
    switch (how) {
        case Damage::kGarbled:
            for (std::size_t i = from; i < from + 48; ++i) bytes[i] = static_cast<char>(random());
            break;
        case Damage::kZeroed:
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), 48, '\0');
            break;
        case Damage::kCutShort: bytes.resize(offset + size / 2); break;
    }
    writeBytes(path, bytes);
}

struct DamageCase {
    const char* name;
    TiffLayout layout;
    Damage damage;
    const char* named;  // what the message says is damaged
};

TEST(TiffReading, ADamagedOrShortBlockIsRefusedNamingTheFileAndTheBlock) {
    const TempDirectory dir;
    // Each a damage that the compression can tell: a stored strip carries no check, so it
    // shows only when cut short; Deflate's check value shows a zeroed run that inflates.
    const DamageCase cases[] = {
        {"lzw-garbled", {}, Damage::kGarbled, "strip 5 (rows 160 to 191)"},
        {"lzw-cut", {}, Damage::kCutShort, "strip 5 (rows 160 to 191)"},
        {"zip-garbled", {.compression = "zip"}, Damage::kGarbled, "strip 5 (rows 160 to 191)"},
        {"zip-zeroed", {.compression = "zip"}, Damage::kZeroed, "strip 5 (rows 160 to 191)"},
        {"zip-8bit-zeroed",
         {.stored = OIIO::TypeDesc::UINT8, .channels = 1, .compression = "zip"},
         Damage::kZeroed,
         "strip 5"},
        {"packbits-cut", {.compression = "packbits"}, Damage::kCutShort, "strip 5"},
        {"none-cut", {.compression = "none"}, Damage::kCutShort, "strip 5"},
        {"float-zip-zeroed",
         {.stored = OIIO::TypeDesc::FLOAT, .compression = "zip"},
         Damage::kZeroed,
         "strip 5"},
        {"tiled-zip-zeroed",
         {.compression = "zip", .tile = 32},
         Damage::kZeroed,
         "tile 5 (rows 0 to 31, columns 160 to 191)"},
        {"tiled-lzw-garbled", {.tile = 32}, Damage::kGarbled, "tile 5"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir / (std::string(c.name) + ".tif");
        writeTiff(path, 301, 250, c.layout);
        ASSERT_NO_THROW((void)cli::readImageFile(path, std::nullopt));
        damage(path, 5, c.damage);
        for (const std::optional<Depth> depth : {std::optional<Depth>{}, std::optional(Depth::k8)})
            try {
                (void)cli::readImageFile(path, depth);
                ADD_FAILURE() << "a damaged file read as whole";
            } catch (const cli::Failure& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find("cannot read '" + path.string() + "'"), std::string::npos)
                    << message;
                EXPECT_NE(message.find(c.named), std::string::npos) << message;
                EXPECT_NE(message.find("does not decode"), std::string::npos) << message;
            }
    }
}

// A layout that OpenImageIO's reader converts (planes apart) is decoded once more by libtiff,
// every block of every plane, to prove it whole.
TEST(TiffReading, TheBlocksOfALayoutTheReaderConvertsAreCheckedEveryOne) {
    const TempDirectory dir;
    const std::filesystem::path path = dir / "planes.tif";
    writeTiff(path, 301, 40, {.compression = "zip", .separatePlanes = true});
    const cli::TiffBlocks blocks(path, 0);
    EXPECT_FALSE(blocks.rowsAsRead(301, 40, 3, 2));
    ASSERT_NO_THROW(blocks.check(4));
    damage(path, 85, Damage::kZeroed);  // the third plane's sixth row
    try {
        cli::TiffBlocks(path, 0).check(4);
        ADD_FAILURE() << "a damaged plane checked as whole";
    } catch (const cli::Failure& e) {
        EXPECT_NE(std::string(e.what()).find("strip 85 does not decode"), std::string::npos)
            << e.what();
    }
}

// Every host image of a file, row by row, as bytes.
std::vector<std::vector<std::uint8_t>> hostBytes(const cli::InputFile& file) {
    std::vector<std::vector<std::uint8_t>> images;
    for (const cli::InputPart& part : file.parts)
        for (const pqhost::Image& image : part.images) {
            std::vector<std::uint8_t>& bytes = images.emplace_back();
            const auto rowBytes =
                static_cast<std::size_t>(image.width()) * pqhost::pixelSize(image.depth());
            const auto* data = reinterpret_cast<const std::uint8_t*>(image.world()->data);
            for (A_long y = 0; y < image.height(); ++y) {
                const std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * image.rowbytes();
                bytes.insert(bytes.end(), row, row + rowBytes);
            }
        }
    return images;
}

// The layouts libtiff's threads decode (one plane) against the same pixels with their planes
// apart, which OpenImageIO's reader decodes and converts: equal at every depth, bit for bit.
TEST(TiffReading, BlocksDecodedOnThreadsGiveTheReadersPixelsExactly) {
    const TempDirectory dir;
    const OIIO::TypeDesc types[] = {OIIO::TypeDesc::UINT8, OIIO::TypeDesc::UINT16,
                                    OIIO::TypeDesc::HALF, OIIO::TypeDesc::FLOAT};
    const char* compressions[] = {"none", "lzw", "zip", "packbits"};
    int n = 0;
    for (const OIIO::TypeDesc& type : types)
        for (const char* compression : compressions)
            for (const int tile : {0, 16})
                for (const int channels : {1, 2, 3, 4}) {
                    // Odd sides: a last strip and edge tiles that the image fills in part.
                    const int width = 37 + n % 5;
                    const int height = 71 - n % 7;
                    ++n;
                    TiffLayout layout{type, channels, compression, tile, false};
                    const std::string name = std::string(type.c_str()) + "-" + compression + "-" +
                                             std::to_string(tile) + "-" + std::to_string(channels);
                    SCOPED_TRACE(name);
                    writeTiff(dir / (name + ".tif"), width, height, layout);
                    layout.separatePlanes = true;
                    writeTiff(dir / (name + "-planes.tif"), width, height, layout);
                    for (const Depth depth : {Depth::k8, Depth::k16, Depth::kFloat}) {
                        const cli::InputFile threads =
                            cli::readImageFile(dir / (name + ".tif"), depth);
                        const cli::InputFile reader =
                            cli::readImageFile(dir / (name + "-planes.tif"), depth);
                        ASSERT_EQ(threads.parts.size(), 1u);
                        EXPECT_TRUE(hostBytes(threads) == hostBytes(reader))
                            << "at depth " << static_cast<int>(depth);
                    }
                }
}

TEST(TiffReading, EveryThreadCountReadsTheSame) {
    const TempDirectory dir;
    const std::filesystem::path path = dir / "two.tif";
    writeTiff(path, 64, 300, {});
    const cli::InputFile one = cli::InputImageFile(path).read(std::nullopt, 1);
    for (const unsigned threads : {2u, 3u, 16u})
        EXPECT_TRUE(hostBytes(cli::InputImageFile(path).read(std::nullopt, threads)) ==
                    hostBytes(one))
            << threads << " threads";
}

}  // namespace
