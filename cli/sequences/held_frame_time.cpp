/*
 * Rewrites the time and place fields of an image header for a frame that shows another frame's
 * pixels. retimeHeldFrame turns the two frame numbers into a signed distance and hands it to one
 * helper per kind of field. The helpers erase a field before they write its moved value, and write
 * only a valid one, so no stale value stays behind. Time codes are unpacked into a running count
 * of frames, shifted, wrapped at a day and packed again.
 */
#include "sequences/held_frame_time.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace cli {
namespace {

constexpr TimeCodeBits kDropFrameFlag = 1u << 6;
constexpr int kMaxRate = 30;  // frames a second that a time code's frame digits count

// One of the time code's numbers: its units at `shift`, then `tensBits` bits of tens.
struct Digits {
    int shift;
    int tensBits;
};
constexpr Digits kFrames{0, 2};
constexpr Digits kSeconds{8, 3};
constexpr Digits kMinutes{16, 3};
constexpr Digits kHours{24, 2};

// Unpacks binary coded decimal: 0x29 gives 2 * 10 + 9 = 29. Only the units are checked here; the
// caller's range checks also catch tens that are too high.
std::optional<long long> read(TimeCodeBits bits, Digits d) {
    const TimeCodeBits units = (bits >> d.shift) & 0xFu;
    const TimeCodeBits tens = (bits >> (d.shift + 4)) & ((1u << d.tensBits) - 1u);
    if (units > 9) return std::nullopt;
    return static_cast<long long>(tens * 10 + units);
}

// Keeps the bits outside the number, so that flags survive: for the frames the mask is 0x3F, which
// leaves bit 6 alone. The value 29 is packed as 2 << 4 | 9, or 0x29.
TimeCodeBits written(TimeCodeBits bits, Digits d, long long value) {
    const TimeCodeBits mask = ((1u << (4 + d.tensBits)) - 1u) << d.shift;
    const auto digits = static_cast<TimeCodeBits>(value / 10 << 4 | value % 10);
    return (bits & ~mask) | digits << d.shift;
}

// The frame's rate as its header gives it, if it gives one.
std::optional<double> frameRate(const OIIO::ImageSpec& spec) {
    if (const OIIO::ParamValue* p = spec.find_attribute("FramesPerSecond", OIIO::TypeRational)) {
        const auto* ratio = static_cast<const int*>(p->data());
        if (ratio[0] > 0 && ratio[1] > 0) return static_cast<double>(ratio[0]) / ratio[1];
    }
    for (const char* name : {"dpx:FrameRate", "dpx:TemporalFrameRate"}) {
        const float rate = spec.get_float_attribute(name, 0.0f);
        if (std::isfinite(rate) && rate > 0.0f) return rate;
    }
    return std::nullopt;
}

void moveTimeCode(OIIO::ImageSpec& spec, int frames) {
    const OIIO::ParamValue* code = spec.find_attribute("smpte:TimeCode", OIIO::TypeTimeCode);
    std::array<TimeCodeBits, 2> value{};
    std::optional<TimeCodeBits> moved;
    const std::optional<double> rate = frameRate(spec);
    if (code && rate) {
        // `code` points into the header's own attributes, so the value is copied out before the
        // erasures below.
        std::memcpy(value.data(), code->data(), sizeof value);
        moved = movedTimeCode(value[0], *rate, frames);
    }
    // DPX's writer takes the time code from "smpte:TimeCode" where it is set, else from its own.
    spec.erase_attribute("dpx:TimeCode");
    spec.erase_attribute("smpte:TimeCode");
    if (!moved) return;
    value[0] = *moved;
    spec.attribute("smpte:TimeCode", OIIO::TypeTimeCode, value.data());
}

// A film key code: the manufacturer, film type and prefix, then the count, and where the frame
// starts past it in perforations.
void moveKeyCode(OIIO::ImageSpec& spec, int frames) {
    const OIIO::ParamValue* code = spec.find_attribute("smpte:KeyCode", OIIO::TypeKeyCode);
    if (!code) return;
    std::array<int, 7> key{};
    std::memcpy(key.data(), code->data(), sizeof key);
    spec.erase_attribute("smpte:KeyCode");
    int& count = key[3];
    int& offset = key[4];
    const long long perFrame = key[5];
    const long long perCount = key[6];
    if (perFrame < 1 || perCount < 1) return;
    // Counting in perforations lets the division do the carry: at 4 per frame and 64 per count,
    // count 100 with offset 60 moved by 2 frames gives 6468, which is count 101, offset 4.
    const long long perforations = count * perCount + offset + frames * perFrame;
    if (perforations < 0 || perforations / perCount > 9999) return;
    count = static_cast<int>(perforations / perCount);
    offset = static_cast<int>(perforations % perCount);
    spec.attribute("smpte:KeyCode", OIIO::TypeKeyCode, key.data());
}

void moveFramePosition(OIIO::ImageSpec& spec, int frames) {
    constexpr unsigned kUndefined = 0xFFFFFFFFu;
    const OIIO::ParamValue* p = spec.find_attribute("dpx:FramePosition", OIIO::TypeUInt);
    // An undefined position stays as it is; a moved one that would land on that marker or below 0
    // is dropped.
    if (!p || p->get<unsigned>() == kUndefined) return;
    const long long position = static_cast<long long>(p->get<unsigned>()) + frames;
    spec.erase_attribute("dpx:FramePosition");
    if (position >= 0 && position < kUndefined)
        spec.attribute("dpx:FramePosition", static_cast<unsigned>(position));
}

// "A012_1010" of frame 1010 becomes "A012_1011" for frame 1011 (zero-padded as it was).
void renameFrameId(OIIO::ImageSpec& spec, int source, int held) {
    const std::string id = spec.get_string_attribute("dpx:FrameId");
    if (id.empty()) return;
    spec.erase_attribute("dpx:FrameId");
    const std::size_t digits = id.find_last_not_of("0123456789") + 1;  // npos + 1 is 0
    // The limit of 9 digits keeps std::stoi within the range of int.
    if (digits == id.size() || id.size() - digits > 9 || held < 0 ||
        std::stoi(id.substr(digits)) != source)
        return;
    std::string number = std::to_string(held);
    if (number.size() < id.size() - digits)
        number.insert(0, id.size() - digits - number.size(), '0');
    spec.attribute("dpx:FrameId", id.substr(0, digits) + number);
}

}  // namespace

std::optional<TimeCodeBits> movedTimeCode(TimeCodeBits bits, double rate, int frames) {
    // Rounding gives the number of frame digits in a second: 30 for 29.97, 24 for 23.976.
    const long long fps = std::llround(rate);
    if (!(rate > 0.0) || fps < 1 || fps > kMaxRate) return std::nullopt;
    const std::optional<long long> f = read(bits, kFrames);
    const std::optional<long long> s = read(bits, kSeconds);
    const std::optional<long long> m = read(bits, kMinutes);
    const std::optional<long long> h = read(bits, kHours);
    if (!f || !s || !m || !h || *f >= fps || *s >= 60 || *m >= 60 || *h >= 24) return std::nullopt;
    // Drop frame leaves out the first `drop` frame numbers of every minute but each tenth.
    const bool dropFrame = (bits & kDropFrameFlag) != 0;
    if (dropFrame && fps != 30) return std::nullopt;
    const long long drop = dropFrame ? 2 : 0;
    // These numbers do not exist in drop frame: 00:01:00:00 and 00:01:00:01 are skipped, while
    // 00:10:00:00 is counted.
    if (drop > 0 && *s == 0 && *m % 10 != 0 && *f < drop) return std::nullopt;

    const long long minutes = 60 * *h + *m;
    const long long day = 24 * 60 * 60 * fps - drop * (24 * 60 - 24 * 6);
    long long n = (60 * minutes + *s) * fps + *f - drop * (minutes - minutes / 10);
    // The remainder of a negative count is negative, so a day is added: one frame back from
    // 00:00:00:00 gives 23:59:59:29 at 30.
    n = ((n + frames) % day + day) % day;
    if (drop > 0) {
        const long long tenMinutes = 600 * fps - 9 * drop;
        const long long minute = 60 * fps - drop;
        const long long rest = n % tenMinutes;
        // Puts the skipped numbers back in: 18 for each full ten minutes, then 2 for each further
        // minute begun after the first of the ten. 00:00:59:29 is count 1799; one on is 1800,
        // which becomes 1802 and reads 00:01:00:02.
        n += 9 * drop * (n / tenMinutes) + (rest > drop ? drop * ((rest - drop) / minute) : 0);
    }
    bits = written(bits, kFrames, n % fps);
    bits = written(bits, kSeconds, n / fps % 60);
    bits = written(bits, kMinutes, n / (60 * fps) % 60);
    return written(bits, kHours, n / (3600 * fps));
}

void retimeHeldFrame(OIIO::ImageSpec& spec, int source, int held) {
    const int frames = held - source;
    moveTimeCode(spec, frames);
    moveKeyCode(spec, frames);
    moveFramePosition(spec, frames);
    renameFrameId(spec, source, held);
}

}  // namespace cli
