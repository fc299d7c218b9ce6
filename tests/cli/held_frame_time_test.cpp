// A held frame's time code counted on from the frame it is held from, as the code counts.
#include "sequences/held_frame_time.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace {

using cli::TimeCodeBits;

// Bit 6 lies just above the two bits that hold the tens of the frame number, so the flag never
// overlaps frames up to 39.
constexpr TimeCodeBits kDrop = 1u << 6;

// Puts the tens in the high four bits and the ones in the low four, so 23 becomes 0x23. The value
// must be below 100.
TimeCodeBits bcd(unsigned value) { return (value / 10) << 4 | value % 10; }
// One byte each, hours at the top and frames at the bottom: 23:59:59:23 is 0x23595923. The flags
// go into bits the digits leave free.
TimeCodeBits code(unsigned h, unsigned m, unsigned s, unsigned f, TimeCodeBits flags = 0) {
    return bcd(h) << 24 | bcd(m) << 16 | bcd(s) << 8 | bcd(f) | flags;
}

// One move by a number of frames, negative for back. An empty result means the code cannot be
// moved.
struct MoveCase {
    const char* what;
    TimeCodeBits from;
    double rate;
    int frames;
    std::optional<TimeCodeBits> to;
};

// GoogleTest takes only letters, digits and underscores in these names, so \"a frame on\" becomes
// a_frame_on. Two cases must still differ after that. The cast is needed because isalnum is
// undefined for negative chars.
std::string caseName(const ::testing::TestParamInfo<MoveCase>& param) {
    std::string name = param.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class MovedTimeCode : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MovedTimeCode, CountsAsTheCodeCounts) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(cli::movedTimeCode(c.from, c.rate, c.frames), c.to);
}

// Binary group flags, the colour frame and the field bit stay where they are.
constexpr TimeCodeBits kFlags = 1u << 31 | 1u << 30 | 1u << 23 | 1u << 15 | 1u << 7;

// Drop frame skips two numbers in each minute but every tenth, so ten minutes hold 600 * 30 - 9 *
// 2 = 17982 frames. Codes wrap at midnight both ways. A code that could not occur at its rate,
// such as frame 24 at 24, gives no result instead of a guess.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovedTimeCode,
    ::testing::Values(
        MoveCase{"a frame on", code(1, 0, 0, 2), 24.0, 1, code(1, 0, 0, 3)},
        MoveCase{"a frame back", code(1, 0, 0, 1), 24.0, -1, code(1, 0, 0, 0)},
        MoveCase{"into the next second", code(1, 0, 0, 23), 24.0, 1, code(1, 0, 1, 0)},
        MoveCase{"into the next hour", code(0, 59, 59, 24), 25.0, 2, code(1, 0, 0, 1)},
        MoveCase{"round midnight", code(23, 59, 59, 23), 24.0, 1, code(0, 0, 0, 0)},
        MoveCase{"back past midnight", code(0, 0, 0, 0), 24.0, -1, code(23, 59, 59, 23)},
        MoveCase{"29.97 without drop frame", code(0, 0, 59, 29), 29.97, 1, code(0, 1, 0, 0)},
        MoveCase{"drop frame skips 0 and 1", code(0, 0, 59, 29, kDrop), 29.97, 1,
                 code(0, 1, 0, 2, kDrop)},
        MoveCase{"drop frame back over the skip", code(0, 1, 0, 2, kDrop), 29.97, -1,
                 code(0, 0, 59, 29, kDrop)},
        MoveCase{"drop frame keeps every tenth minute's", code(0, 9, 59, 29, kDrop), 29.97, 1,
                 code(0, 10, 0, 0, kDrop)},
        MoveCase{"a rate over the 30 frames the digits count", code(0, 0, 0, 0), 50.0, 1,
                 std::nullopt},
        MoveCase{"drop frame, a whole ten minutes", code(0, 0, 0, 0, kDrop), 29.97, 17982,
                 code(0, 10, 0, 0, kDrop)},
        MoveCase{"the flags kept", code(2, 3, 4, 5) | kFlags, 30.0, 10, code(2, 3, 4, 15) | kFlags},
        MoveCase{"frames past the rate", code(1, 0, 0, 24), 24.0, 1, std::nullopt},
        MoveCase{"digits that are no digits", 0xFFFFFFFFu, 24.0, 1, std::nullopt},
        MoveCase{"a frame number that drop frame skips", code(0, 1, 0, 1, kDrop), 29.97, 1,
                 std::nullopt},
        MoveCase{"drop frame at 25", code(0, 0, 0, 0, kDrop), 25.0, 1, std::nullopt},
        MoveCase{"no rate", code(1, 0, 0, 0), 0.0, 1, std::nullopt}),
    caseName);

// Returns the first of the two words, the time itself. A missing attribute also reads as 0, so
// tests for its absence look the attribute up directly.
TimeCodeBits timeCodeOf(const OIIO::ImageSpec& spec) {
    const OIIO::ParamValue* p = spec.find_attribute("smpte:TimeCode", OIIO::TypeTimeCode);
    return p ? static_cast<const TimeCodeBits*>(p->data())[0] : 0u;
}

// The second word holds the user bits, and the DPX text gives the time a second time.
OIIO::ImageSpec headerWithTimeCode(TimeCodeBits bits) {
    OIIO::ImageSpec spec(2, 2, 3, OIIO::TypeDesc::UINT16);
    const TimeCodeBits value[2] = {bits, 0x12345678u};
    spec.attribute("smpte:TimeCode", OIIO::TypeTimeCode, value);
    spec.attribute("dpx:TimeCode", "01:00:00:10");
    return spec;
}

TEST(HeldFrameTime, AFrameTakesItsOwnTimeCodeKeyCodePositionAndId) {
    OIIO::ImageSpec spec = headerWithTimeCode(code(1, 0, 0, 10));
    spec.attribute("dpx:FrameRate", 24.0f);
    spec.attribute("dpx:FramePosition", 1010u);
    spec.attribute("dpx:FrameId", "A012_01010");
    // The last four numbers are the count, the perforation offset, the perforations in a frame and
    // the perforations in a count.
    const int key[7] = {1, 2, 3, 100, 60, 4, 64};
    spec.attribute("smpte:KeyCode", OIIO::TypeKeyCode, key);
    // The move is 15 frames: at 24 a second, frame 10 becomes 25, which is one second and frame 1.
    // The text form of the time code must go, and the id keeps its leading zero.
    cli::retimeHeldFrame(spec, 1010, 1025);
    EXPECT_EQ(timeCodeOf(spec), code(1, 0, 1, 1));
    EXPECT_EQ(static_cast<const TimeCodeBits*>(spec.find_attribute("smpte:TimeCode")->data())[1],
              0x12345678u);  // the user bits are the tape's, not the frame's
    EXPECT_EQ(spec.find_attribute("dpx:TimeCode"), nullptr);
    EXPECT_EQ(spec.get_int_attribute("dpx:FramePosition"), 1025);
    EXPECT_EQ(spec.get_string_attribute("dpx:FrameId"), "A012_01025");
    const OIIO::ParamValue* moved = spec.find_attribute("smpte:KeyCode", OIIO::TypeKeyCode);
    ASSERT_NE(moved, nullptr);
    const int* keyCode = static_cast<const int*>(moved->data());
    EXPECT_EQ(keyCode[3], 101);  // 60 + 15 * 4 perforations: one count of 64, and 56
    EXPECT_EQ(keyCode[4], 56);
}

// Without a rate neither time code can be counted on, and an id without a number has nothing to
// change. The frame position needs no rate, so it still moves from 3 to 0; the default of -1 tells
// that 0 from a missing attribute.
TEST(HeldFrameTime, WhatCannotBeMovedIsLeftOut) {
    OIIO::ImageSpec spec = headerWithTimeCode(code(1, 0, 0, 10));  // no rate
    spec.attribute("dpx:FrameId", "slate B");
    spec.attribute("dpx:FramePosition", 3u);
    cli::retimeHeldFrame(spec, 3, 0);
    EXPECT_EQ(spec.find_attribute("smpte:TimeCode"), nullptr);
    EXPECT_EQ(spec.find_attribute("dpx:TimeCode"), nullptr);
    EXPECT_EQ(spec.find_attribute("dpx:FrameId"), nullptr);
    EXPECT_EQ(spec.get_int_attribute("dpx:FramePosition", -1), 0);

    // The rate may also come as a fraction: 24000/1001 counts 24 frames to the second. From 8 to 2
    // is six frames back, so frame 10 becomes 4, while position 3 would become -3 and is dropped.
    OIIO::ImageSpec other = headerWithTimeCode(code(1, 0, 0, 10));
    const int rate[2] = {24000, 1001};
    other.attribute("FramesPerSecond", OIIO::TypeRational, rate);
    other.attribute("dpx:FrameId", "7");
    other.attribute("dpx:FramePosition", 3u);
    cli::retimeHeldFrame(other, 8, 2);  // the id's number is another frame's
    EXPECT_EQ(timeCodeOf(other), code(1, 0, 0, 4));
    EXPECT_EQ(other.find_attribute("dpx:FrameId"), nullptr);
    EXPECT_EQ(other.find_attribute("dpx:FramePosition"), nullptr);  // before the first
}

}  // namespace
