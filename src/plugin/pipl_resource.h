// The bytes of the effect's PiPL resource (type "PIPL", id 16000), built at compile time from
// the effect's identity. Little-endian throughout; four-character codes are stored as the
// 32-bit value of the code, so '8BIM' appears in the file as "MIB8".
#pragma once

#include "effect_identity.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The 32-bit value of a four-character code: first character in the highest byte.
constexpr A_u_long fourCharCode(std::string_view code) {
    return static_cast<A_u_long>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<A_u_long>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<A_u_long>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<A_u_long>(static_cast<unsigned char>(code[3]));
}

constexpr std::size_t roundUpTo4(std::size_t size) { return (size + 3) / 4 * 4; }

// Writes the resource through `out`, which offers u8, u16, u32 and zeros(count). The same
// sequence both measures the resource and fills it.
template <typename Out>
constexpr void writePipl(Out& out) {
    constexpr A_u_long kVendor = fourCharCode("8BIM");
    constexpr A_u_long kPropertyCount = 13;

    // Vendor, key, id 0 and the data's length, which for most properties counts the padding
    // that follows the data.
    const auto header = [&out](std::string_view key, std::size_t length) {
        out.u32(kVendor);
        out.u32(fourCharCode(key));
        out.u32(0);
        out.u32(static_cast<A_u_long>(length));
    };
    const auto text = [&out](std::string_view chars) {
        for (const char c : chars) {
            out.u8(static_cast<std::uint8_t>(c));
        }
    };
    const auto integer = [&](std::string_view key, A_u_long value) {
        header(key, 4);
        out.u32(value);
    };
    const auto version = [&](std::string_view key, std::uint16_t major, std::uint16_t minor) {
        header(key, 4);
        out.u16(major);
        out.u16(minor);
    };
    // A length byte, then the characters, padded.
    const auto countedString = [&](std::string_view key, std::string_view chars) {
        const std::size_t length = roundUpTo4(1 + chars.size());
        header(key, length);
        out.u8(static_cast<std::uint8_t>(chars.size()));
        text(chars);
        out.zeros(length - 1 - chars.size());
    };
    // The characters and a terminating zero, padded.
    const auto terminatedString = [&](std::string_view key, std::string_view chars) {
        const std::size_t length = roundUpTo4(chars.size() + 1);
        header(key, length);
        text(chars);
        out.zeros(length - chars.size());
    };

    out.u16(1);  // resource marker
    out.u32(0);  // list version
    out.u32(kPropertyCount);
    integer("kind", static_cast<A_u_long>(kEffectKind));
    countedString("name", kEffectName);
    countedString("catg", kEffectCategory);
    terminatedString("8664", kEntryPointName);
    version("ePVR", 2, 0);
    version("eSVR", static_cast<std::uint16_t>(kApiVersionMajor),
            static_cast<std::uint16_t>(kApiVersionMinor));
    integer("eVER", kEffectVersion);
    // The only property whose length does not count its padding.
    header("eINF", 2);
    out.u16(0);
    out.zeros(2);
    integer("eGLO", static_cast<A_u_long>(kOutFlags));
    integer("eGL2", static_cast<A_u_long>(kOutFlags2));
    countedString("eMNA", kEffectMatchName);
    integer("aeFL", static_cast<A_u_long>(kPiplReservedInfo));
    countedString("eURL", kSupportUrl);
}

static_assert(sizeof kEffectName <= 256 && sizeof kEffectCategory <= 256 &&
                  sizeof kEffectMatchName <= 256 && sizeof kSupportUrl <= 256,
              "counted strings hold at most 255 characters");

struct PiplSizeCounter {
    std::size_t size = 0;
    constexpr void u8(std::uint8_t) { size += 1; }
    constexpr void u16(std::uint16_t) { size += 2; }
    constexpr void u32(A_u_long) { size += 4; }
    constexpr void zeros(std::size_t count) { size += count; }
};

template <std::size_t Size>
struct PiplByteWriter {
    std::array<std::uint8_t, Size> bytes{};
    std::size_t at = 0;
    constexpr void u8(std::uint8_t value) { bytes[at++] = value; }
    constexpr void u16(std::uint16_t value) {
        u8(static_cast<std::uint8_t>(value & 0xFFu));
        u8(static_cast<std::uint8_t>(value >> 8));
    }
    constexpr void u32(A_u_long value) {
        u16(static_cast<std::uint16_t>(value & 0xFFFFu));
        u16(static_cast<std::uint16_t>(value >> 16));
    }
    constexpr void zeros(std::size_t count) { at += count; }
};

inline constexpr std::size_t kPiplSize = [] {
    PiplSizeCounter counter;
    writePipl(counter);
    return counter.size;
}();

inline constexpr std::array<std::uint8_t, kPiplSize> kPiplBytes = [] {
    PiplByteWriter<kPiplSize> writer;
    writePipl(writer);
    return writer.bytes;
}();
