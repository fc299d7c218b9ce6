#include "files/dpx_structure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "base/cli_error.h"
#include "files/dpx_orientation.h"
#include "temp_directory.h"

namespace {

// A DPX header in either byte order: one 10-bit RGB element filled three samples to a word,
// 3x2 pixels from byte 2048, lines running down the columns from the right (field 5).
std::string dpxHeader(bool bigEndian) {
    std::string bytes(2048, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + static_cast<std::size_t>(bigEndian ? size - 1 - i : i)] =
                static_cast<char>(value >> (8 * i));
    };
    bytes.replace(0, 4, bigEndian ? "SDPX" : "XPDS");
    put(4, 2048, 4);         // image data offset
    put(768, 5, 2);          // orientation
    put(770, 1, 2);          // elements
    put(772, 3, 4);          // pixels per line
    put(776, 2, 4);          // lines
    bytes[780 + 20] = 50;    // RGB
    bytes[780 + 23] = 10;    // bits
    put(780 + 24, 1, 2);     // filled, method A
    put(780 + 28, 2048, 4);  // data offset
    return bytes;
}

TEST(DpxStructure, TheHeaderIsReadInEitherByteOrderAndItsRowsMustAllBeThere) {
    const TempDirectory dir;
    for (const bool bigEndian : {true, false}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::string header = dpxHeader(bigEndian);
        const std::string rows(24, '\x55');  // two rows of three words
        std::ofstream(dir / "whole.dpx", std::ios::binary) << header << rows;
        const std::optional<cli::DpxHeader> read = cli::checkDpxStructure(dir / "whole.dpx");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->orientation, 5u);
        EXPECT_EQ(cli::orientationOfDpxField(read->orientation), 6);
        EXPECT_EQ(read->width, 3u);
        EXPECT_EQ(read->height, 2u);
        ASSERT_EQ(read->elements.size(), 1u);
        EXPECT_EQ(cli::dpxElementBytes(*read, read->elements[0]), 24u);
        std::ofstream(dir / "cut.dpx", std::ios::binary) << header << rows.substr(1);
        EXPECT_THROW((void)cli::checkDpxStructure(dir / "cut.dpx"), cli::Failure);
    }
    std::ofstream(dir / "other.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    EXPECT_FALSE(cli::checkDpxStructure(dir / "other.png"));
}

// The rows of each depth and packing, 5 pixels of 3 samples a row, as libdpx lays them out.
TEST(DpxStructure, EachDepthAndPackingLaysOutItsRows) {
    const struct {
        unsigned bits;
        unsigned packing;
        std::uint64_t row;
    } cases[] = {
        {1, 0, 4},   {8, 1, 15},  {10, 0, 20}, {10, 1, 20}, {10, 2, 20},
        {12, 0, 24}, {12, 1, 30}, {16, 1, 30}, {32, 0, 60}, {64, 0, 120},
    };
    cli::DpxHeader header;
    header.width = 5;
    header.height = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + "-bit, packing " + std::to_string(c.packing));
        const cli::DpxElement element{50, c.bits, c.packing, 0, 2048, 0};
        EXPECT_EQ(cli::dpxElementBytes(header, element), 4 * c.row);
        const cli::DpxElement padded{50, c.bits, c.packing, 0, 2048, 6};
        EXPECT_EQ(cli::dpxElementBytes(header, padded), 4 * c.row + 3 * 6);
    }
    EXPECT_EQ(cli::dpxElementBytes(header, {50, 9, 0, 0, 2048, 0}), std::nullopt);
    // The orientation fields and EXIF's Orientation name the same eight pictures.
    for (unsigned field = 0; field < 8; ++field)
        EXPECT_EQ(cli::dpxFieldOfOrientation(cli::orientationOfDpxField(field)), field);
}

}  // namespace
