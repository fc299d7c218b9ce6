#include "files/dpx_orientation.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "files/dpx_structure.h"

namespace cli {
namespace {

// By field: lines left to right from the top (0), right to left (1), left to right from the
// bottom (2), right to left (3); lines down the columns from the left (4), from the right (5);
// up the columns from the left (6), from the right (7).
constexpr std::array<int, 8> kOrientations = {1, 2, 4, 3, 5, 6, 8, 7};

// Zeroes the bytes of the orientation field among `size` bytes read from `offset`.
void hideOrientation(void* buf, std::size_t size, std::int64_t offset) {
    const auto from = static_cast<std::uint64_t>(std::max<std::int64_t>(offset, 0));
    const std::uint64_t begin = std::max(from, kDpxOrientationOffset);
    const std::uint64_t end = std::min(from + size, kDpxOrientationOffset + 2);
    if (begin < end) std::memset(static_cast<char*>(buf) + (begin - from), 0, end - begin);
}

}  // namespace

int orientationOfDpxField(unsigned field) { return field < 8 ? kOrientations[field] : 1; }

unsigned dpxFieldOfOrientation(int orientation) {
    const auto* found = std::find(kOrientations.begin(), kOrientations.end(), orientation);
    return found == kOrientations.end() ? 0 : static_cast<unsigned>(found - kOrientations.begin());
}

DpxStoredOrder::DpxStoredOrder(const std::filesystem::path& path)
    : OIIO::Filesystem::IOFile(path.string(), OIIO::Filesystem::IOProxy::Read) {}

std::size_t DpxStoredOrder::read(void* buf, std::size_t size) {
    const std::int64_t offset = tell();
    const std::size_t got = IOFile::read(buf, size);
    hideOrientation(buf, got, offset);
    return got;
}

std::size_t DpxStoredOrder::pread(void* buf, std::size_t size, std::int64_t offset) {
    const std::size_t got = IOFile::pread(buf, size, offset);
    hideOrientation(buf, got, offset);
    return got;
}

bool recordDpxOrientation(OIIO::Filesystem::IOProxy& file, int orientation) {
    char magic[4];
    if (file.pread(magic, sizeof magic, 0) != sizeof magic) return false;
    const bool bigEndian = std::memcmp(magic, "SDPX", 4) == 0;
    if (!bigEndian && std::memcmp(magic, "XPDS", 4) != 0) return false;
    const unsigned field = dpxFieldOfOrientation(orientation);
    const char bytes[2] = {static_cast<char>(bigEndian ? 0 : field),
                           static_cast<char>(bigEndian ? field : 0)};
    return file.pwrite(bytes, sizeof bytes, kDpxOrientationOffset) == sizeof bytes;
}

}  // namespace cli
