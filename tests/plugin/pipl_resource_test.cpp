/*
 * Compares the plug-in's property list resource with one assembled here by hand. ResourceBytes
 * appends numbers, codes and padded text, expectedResource uses it to write the header and
 * properties in order, and the two tests hold that result against the built array and the
 * generated file. Several values also appear in the registration tests and must change together
 * with them.
 */
#include "pipl_resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The resource as the host reads it, written out field by field from its layout.
class ResourceBytes {
public:
    void u16(unsigned value) {
        // Low byte first: 13 becomes 0D 00.
        for (int shift = 0; shift < 16; shift += 8) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift & 0xFFu));
        }
    }
    void u32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift & 0xFFu));
        }
    }
    // A four-character code is stored as its 32-bit value: its characters appear reversed.
    void code(const char (&chars)[5]) {
        for (int i = 3; i >= 0; --i) {
            bytes_.push_back(static_cast<std::uint8_t>(chars[i]));
        }
    }
    void text(const std::string& chars) { bytes_.insert(bytes_.end(), chars.begin(), chars.end()); }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    // Writes the 16-byte header that precedes a property's data. The length is passed in, not
    // measured, so the caller must append matching data.
    void property(const char (&key)[5], std::uint32_t length) {
        code("8BIM");
        code(key);
        u32(0);
        u32(length);
    }
    void counted(const char (&key)[5], std::uint32_t length, const std::string& chars) {
        property(key, length);
        bytes_.push_back(static_cast<std::uint8_t>(chars.size()));
        text(chars);
        // The length covers the count byte, the text and the padding: the category has 56
        // characters, so 60 - 1 - 56 leaves 3 zeros. A text longer than length - 1 would wrap this
        // unsigned count.
        zeros(length - 1 - chars.size());
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

std::vector<std::uint8_t> expectedResource() {
    ResourceBytes r;
    r.u16(1);
    r.u32(0);
    // The number of properties that follow; adding or removing one changes it.
    r.u32(13);
    r.property("kind", 4);
    r.code("eFKT");
    r.counted("name", 12, "KX Parquell");
    r.counted("catg", 60, "$$$/MediaCore/FiltersAndEffects/Category/Stylize=Stylize");
    r.property("8664", 12);
    r.text("MainEntry");
    r.zeros(3);
    r.property("ePVR", 4);
    r.u16(2);
    r.u16(0);
    r.property("eSVR", 4);
    r.u16(13);
    r.u16(28);
    r.property("eVER", 4);
    r.u32(0x000D0600);
    r.property("eINF", 2);
    r.u16(0);
    // The stated length is 2, and these two bytes pad the data to a multiple of four without being
    // counted.
    r.zeros(2);
    r.property("eGLO", 4);
    r.u32(0x06000200);
    r.property("eGL2", 4);
    r.u32(0x08001400);
    r.counted("eMNA", 12, "KX Parquell");
    r.property("aeFL", 4);
    r.u32(0);
    r.counted("eURL", 48, "https://www.orvane-effects.com/support/parquell");
    return r.bytes();
}

TEST(PiplResource, MatchesTheLayoutByteForByte) {
    const std::vector<std::uint8_t> built(kPiplBytes.begin(), kPiplBytes.end());
    EXPECT_EQ(built, expectedResource());
}

TEST(PiplResource, GeneratedFileHoldsTheSameBytes) {
    // Binary mode matters on Windows, where text mode would alter line ends and could stop early.
    std::ifstream file(PARQUELL_PIPL_FILE, std::ios::binary);
    ASSERT_TRUE(file) << PARQUELL_PIPL_FILE;
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(file),
                                            std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, expectedResource());
}

}  // namespace
