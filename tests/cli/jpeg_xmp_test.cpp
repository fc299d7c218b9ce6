// A JPEG header's XMP replaced as the writer's bytes pass: only once the header is whole.
#include "files/jpeg_xmp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A segment of marker `marker` holding `payload`.
std::string segment(char marker, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', marker, static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           payload;
}

const std::string kStart{'\xFF', '\xD8'};
const std::string kJfif = segment('\xE0', std::string("JFIF\0\1\1", 7));
const std::string kExif = segment('\xE1', std::string("Exif\0\0 data", 11));
const std::string kWritersXmp =
    segment('\xE1', std::string("http://ns.adobe.com/xap/1.0/\0<w/>", 33));
const std::string kInputsXmp =
    segment('\xE1', std::string("http://ns.adobe.com/xap/1.0/\0<i/>", 33));
const std::string kTables = segment('\xDB', "tables") + "scan";

TEST(JpegXmp, TheWritersXmpIsReplacedOnceTheHeaderIsWhole) {
    const std::string written = kStart + kJfif + kWritersXmp + kExif + kTables;
    EXPECT_EQ(cli::withJpegXmp(written, {kInputsXmp}),
              kStart + kJfif + kExif + kInputsXmp + kTables);
    EXPECT_EQ(cli::withJpegXmp(kStart + kJfif + kTables, {kInputsXmp}),
              kStart + kJfif + kInputsXmp + kTables);
    // Cut inside a segment of the header, or before the first segment after it: not yet.
    for (const std::size_t cut : {std::size_t{1}, std::size_t{5}, kStart.size() + kJfif.size() + 3,
                                  kStart.size() + kJfif.size() + kWritersXmp.size() + 1})
        EXPECT_EQ(cli::withJpegXmp(written.substr(0, cut), {kInputsXmp}), std::nullopt) << cut;
    EXPECT_EQ(cli::withJpegXmp("not a jpeg", {kInputsXmp}), "not a jpeg");
}

}  // namespace
