/*
 * Runs checkPngStructure() on a small valid PNG and on copies of it altered one way at a time,
 * telling the failures apart by their message. failureOf() turns the thrown failure into text,
 * with an empty string for a file that passes.
 */
#include "files/png_structure.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/cli_error.h"
#include "temp_directory.h"
#include "test_images.h"

namespace {

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string failureOf(const std::filesystem::path& path) {
    try {
        (void)cli::checkPngStructure(path);
    } catch (const cli::Failure& e) {
        return e.what();
    }
    return "";
}

TEST(PngStructure, AWholePngPassesAndACutOrDamagedOneFailsWithItsOwnMessage) {
    const TempDirectory dir;
    writeRaw(dir / "whole.png", 16, 16, 3, std::vector<std::uint8_t>(16 * 16 * 3, 77));
    const std::string whole = bytesOf(dir / "whole.png");
    EXPECT_EQ(failureOf(dir / "whole.png"), "");

    // The closing IEND chunk takes 12 bytes, so dropping 20 also cuts 8 bytes off the chunk before
    // it.
    writeBytes(dir / "cut.png", whole.substr(0, whole.size() - 20));
    EXPECT_NE(failureOf(dir / "cut.png")
                  .find(cli::quotedPath(dir / "cut.png") + ": the PNG file is cut short"),
              std::string::npos);
    writeBytes(dir / "no_end.png", whole.substr(0, whole.size() - 12));  // IEND dropped
    EXPECT_NE(failureOf(dir / "no_end.png").find("no IEND chunk"), std::string::npos);

    // XOR with a nonzero mask is sure to change the byte, while the file keeps its length.
    std::string damaged = whole;
    damaged[whole.size() / 2] = static_cast<char>(damaged[whole.size() / 2] ^ 0x5A);
    writeBytes(dir / "damaged.png", damaged);
    EXPECT_NE(failureOf(dir / "damaged.png").find("is damaged (its checksum is wrong)"),
              std::string::npos);

    std::string huge = whole;  // the header's length claims 2 GB
    // Byte 8 follows the 8-byte signature and is the high byte of the big-endian IHDR length:
    // 0x0000000D becomes 0x7F00000D, far beyond the end of the file.
    huge[8] = '\x7F';
    writeBytes(dir / "huge.png", huge);
    EXPECT_NE(failureOf(dir / "huge.png").find("cut short in its 'IHDR' chunk"), std::string::npos);

    writeBytes(dir / "text.png", "not a PNG at all");  // left to the readers
    EXPECT_EQ(failureOf(dir / "text.png"), "");
}

}  // namespace
