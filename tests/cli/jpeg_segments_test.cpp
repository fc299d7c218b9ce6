// The segments of a JPEG's header that a JPEG output keeps as they are, and those it writes
// afresh.
#include "files/jpeg_segments.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_directory.h"

namespace {

std::string segment(unsigned char marker, const std::string& payload) {
    // The length field counts its own two bytes and the payload but not the marker: "tables" gives
    // 8, so that segment starts FF DB 00 08.
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           payload;
}

TEST(JpegSegments, TheInputsOwnSegmentsAreKeptInTheirOrderAndTheWritersOnesLeftOut) {
    // The explicit length keeps the NUL inside the string: 28 characters of identifier, the NUL
    // and the 4 of "<x/>" make 33.
    const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/\0<x/>", 33);
    const std::string icc = std::string("ICC_PROFILE\0\1\1", 14) + "profile";
    const std::string iptc = "Photoshop 3.0\0 8BIM";
    const std::string jpeg =
        std::string{'\xFF', '\xD8'} + segment(0xE0, std::string("JFIF\0\1\1", 7)) +
        segment(0xE1, std::string("Exif\0\0MM\0*", 10)) + segment(0xE1, xmp) + segment(0xE2, icc) +
        segment(0xE2, std::string("MPF\0index", 9)) + segment(0xED, iptc) +
        segment(0xDB, "tables") + segment(0xFE, "a comment") + segment(0xEE, "Adobe") +
        segment(0xDA, "scan") + segment(0xFE, "after the scan");
    const TempDirectory dir;
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the file is read.
    std::ofstream(dir / "in.jpg", std::ios::binary) << jpeg;
    const std::vector<cli::JpegSegment> kept = cli::readJpegSegments(dir / "in.jpg");
    // This ends the test on a mismatch, because the loop below indexes the four entries of
    // expected by kept.size().
    ASSERT_EQ(kept.size(), 4u);
    const std::pair<unsigned char, std::string> expected[] = {
        {0xE1, xmp}, {0xE2, icc}, {0xED, iptc}, {0xFE, "a comment"}};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].marker, expected[i].first) << i;
        EXPECT_EQ(kept[i].payload, expected[i].second) << i;
    }
    EXPECT_EQ(cli::xmpPacket(kept), "<x/>");
    EXPECT_TRUE(cli::holdsIccProfile(kept[1]));
    EXPECT_FALSE(cli::holdsIccProfile(kept[0]));

    // Cut inside a segment: those before it.
    std::ofstream(dir / "cut.jpg", std::ios::binary) << jpeg.substr(0, jpeg.find(icc) + 3);
    // Three bytes of the ICC payload remain, so that segment is incomplete; of the whole ones
    // before it, JFIF and Exif are left out and the XMP is kept.
    const std::vector<cli::JpegSegment> cut = cli::readJpegSegments(dir / "cut.jpg");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].payload, xmp);
    std::ofstream(dir / "png.jpg", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    EXPECT_TRUE(cli::readJpegSegments(dir / "png.jpg").empty());
}

}  // namespace
