/*
 * Collects the XMP segments at the front of one JPEG and puts them into the header of another
 * while it is being written. The proxy holds back the encoder's first bytes until the run of
 * application segments has ended, splices the XMP in there, and from then on hands each write
 * straight to the underlying file. It must be closed, since a header still held is written out
 * only then.
 */
#include "files/jpeg_xmp.h"

#include <cstdint>
#include <fstream>

namespace cli {
namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kFirstApp = 0xE0;
constexpr unsigned char kLastApp = 0xEF;
constexpr unsigned char kApp1 = 0xE1;
// The explicit lengths keep the closing NUL as part of each signature; without them the view would
// stop before it.
constexpr std::string_view kXmp("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::string_view kExtendedXmp("http://ns.adobe.com/xmp/extension/\0", 35);

// Needs at least the four bytes of marker and length, which both callers make sure of.
bool isXmp(std::string_view segment) {
    if (static_cast<unsigned char>(segment[1]) != kApp1) return false;
    const std::string_view payload = segment.substr(4);
    return payload.starts_with(kXmp) || payload.starts_with(kExtendedXmp);
}

// The bytes of the segment that starts at `at` (marker, length, payload), or nothing when it
// is not an application segment or runs past the bytes held.
std::optional<std::string_view> appSegment(std::string_view bytes, std::size_t at) {
    if (bytes.size() < at + 4 || static_cast<unsigned char>(bytes[at]) != kMarker) return {};
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker < kFirstApp || marker > kLastApp) return {};
    // Big-endian, and the length counts its own two bytes but not the marker: 0x01 0x2C gives 300,
    // so the segment takes 302 bytes.
    const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 2]))
                                   << 8 |
                               static_cast<unsigned char>(bytes[at + 3]);
    if (length < 2 || bytes.size() < at + 2 + length) return {};
    return bytes.substr(at, 2 + length);
}

bool startsJpeg(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == kMarker &&
           static_cast<unsigned char>(bytes[1]) == kStartOfImage;
}

}  // namespace

std::vector<std::string> readJpegXmp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(2, '\0');
    if (!in.read(bytes.data(), 2) || !startsJpeg(bytes)) return {};
    std::vector<std::string> xmp;
    for (;;) {
        std::string segment(4, '\0');
        if (!in.read(segment.data(), 4) || static_cast<unsigned char>(segment[0]) != kMarker)
            return xmp;
        const auto marker = static_cast<unsigned char>(segment[1]);
        const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(segment[2]))
                                       << 8 |
                                   static_cast<unsigned char>(segment[3]);
        // A length below 2 would make the subtraction below wrap around.
        if (marker < kFirstApp || marker > kLastApp || length < 2) return xmp;
        segment.resize(2 + length);
        if (!in.read(segment.data() + 4, static_cast<std::streamsize>(length - 2))) return xmp;
        if (isXmp(segment)) xmp.push_back(std::move(segment));
    }
}

// Returns nothing while more bytes are needed to see where the application segments end. Segments
// of XMP already in the head are dropped, and the given ones follow the remaining application
// segments.
std::optional<std::string> withJpegXmp(std::string_view head, const std::vector<std::string>& xmp) {
    if (head.size() < 2) return std::nullopt;
    if (!startsJpeg(head)) return std::string(head);  // no JPEG: passed on as it is
    std::string out(head.substr(0, 2));
    std::size_t at = 2;
    while (const std::optional<std::string_view> segment = appSegment(head, at)) {
        if (!isXmp(*segment)) out += *segment;
        at += segment->size();
    }
    // The header goes on while the bytes end inside an application segment.
    if (head.size() < at + 2) return std::nullopt;
    const auto next = static_cast<unsigned char>(head[at + 1]);
    if (static_cast<unsigned char>(head[at]) == kMarker && next >= kFirstApp && next <= kLastApp)
        return std::nullopt;
    for (const std::string& segment : xmp) out += segment;
    out += head.substr(at);
    return out;
}

JpegXmpProxy::JpegXmpProxy(OIIO::Filesystem::IOProxy& file, std::vector<std::string> xmp)
    : IOProxy("", Write), file_(file), xmp_(std::move(xmp)) {}

void JpegXmpProxy::close() {
    flush(true);
    m_mode = Closed;
}

size_t JpegXmpProxy::write(const void* buffer, size_t size) {
    const auto* bytes = static_cast<const char*>(buffer);
    // Counts the encoder's bytes, not those in the file, which differ once XMP is spliced in;
    // pwrite compares offsets with this count.
    m_pos += static_cast<int64_t>(size);
    if (passing_) return file_.write(bytes, size);
    head_.append(bytes, size);
    // Bytes still held back are reported as written, so the encoder carries on.
    return flush(false) ? size : 0;
}

size_t JpegXmpProxy::pwrite(const void* buffer, size_t size, int64_t offset) {
    // Only writes in order, each at the end, can have their header changed.
    if (offset != m_pos) return 0;
    return write(buffer, size);
}

bool JpegXmpProxy::flush(bool last) {
    if (passing_) return true;
    std::optional<std::string> spliced = withJpegXmp(head_, xmp_);
    if (!spliced && !last) return true;
    // At the last call a header that never ended goes out unchanged.
    const std::string& bytes = spliced ? *spliced : head_;
    passing_ = true;
    const bool written = file_.write(bytes.data(), bytes.size()) == bytes.size();
    // Cleared only after the write, because `bytes` may refer to head_ itself.
    head_.clear();
    return written;
}

}  // namespace cli
