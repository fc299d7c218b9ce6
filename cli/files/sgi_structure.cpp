#include "files/sgi_structure.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/cli_error.h"

namespace cli {
namespace {

constexpr std::uint32_t kMagic = 474;
constexpr std::uint64_t kHeaderBytes = 512;

std::uint32_t bigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

struct SgiHeader {
    bool runLength = false;
    std::uint32_t bytesPerSample = 1;
    std::uint64_t width = 0;
    std::uint64_t rows = 0;
    std::uint64_t channels = 0;
};

// One row of one channel as the reader decodes it: a count byte (or 16-bit count) whose low
// seven bits give the run's length, zero ending the row; with the high bit set that many
// samples follow, else one sample repeated. Whether it gives exactly `width` samples and
// uses every byte, as the reader requires; the reader does not check a run against the width.
bool decodesToWidth(const std::vector<unsigned char>& row, std::uint32_t sampleBytes,
                    std::uint64_t width) {
    std::uint64_t at = 0;
    std::uint64_t left = width;
    while (at + sampleBytes <= row.size()) {
        const std::uint32_t count = bigEndian(row.data() + at, static_cast<int>(sampleBytes));
        at += sampleBytes;
        const std::uint64_t run = count & 0x7Fu;
        if (run == 0) break;
        if (run > left) return false;
        left -= run;
        at += (count & 0x80u) != 0 ? run * sampleBytes : sampleBytes;
        if (at > row.size()) return false;
    }
    return left == 0 && at == row.size();
}

}  // namespace

void checkSgiStructure(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, kHeaderBytes> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    const auto got = static_cast<std::uint64_t>(in.gcount());
    if (got < 2 || bigEndian(header.data(), 2) != kMagic) return;
    const auto fail = [&](const std::string& why) {
        return Failure("cannot read " + quotedPath(path) + ": the SGI file is damaged: " + why);
    };
    if (got < kHeaderBytes) throw fail("its header is cut short");
    const SgiHeader sgi{header[2] == 1, header[3], bigEndian(header.data() + 6, 2),
                        bigEndian(header.data() + 8, 2), bigEndian(header.data() + 10, 2)};
    if (header[2] > 1 || (sgi.bytesPerSample != 1 && sgi.bytesPerSample != 2) || sgi.width == 0 ||
        sgi.rows == 0 || sgi.channels == 0)
        throw fail("its header holds impossible values");
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (error) throw fail(error.message());
    const std::uint64_t rows = sgi.rows * sgi.channels;
    if (!sgi.runLength) {
        if (size < kHeaderBytes + rows * sgi.width * sgi.bytesPerSample)
            throw fail("it is shorter than its pixels");
        return;
    }
    // The tables of each row's offset and length follow the header.
    if (size < kHeaderBytes + rows * 8) throw fail("its tables of rows run past its end");
    std::vector<unsigned char> tables(rows * 8);
    in.read(reinterpret_cast<char*>(tables.data()), static_cast<std::streamsize>(tables.size()));
    if (!in) throw fail("its tables of rows cannot be read");
    // A row of single-sample copies takes two samples' bytes per pixel and one to end it.
    const std::uint64_t longestRow = (2 * sgi.width + 1) * sgi.bytesPerSample;
    std::vector<unsigned char> row;
    for (std::uint64_t r = 0; r < rows; ++r) {
        const std::uint64_t offset = bigEndian(tables.data() + r * 4, 4);
        const std::uint64_t length = bigEndian(tables.data() + (rows + r) * 4, 4);
        const std::string which =
            "row " + std::to_string(r % sgi.rows) + " of channel " + std::to_string(r / sgi.rows);
        if (length > longestRow || offset + length > size)
            throw fail(which + " lies past the end of the file");
        row.resize(length);
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(length));
        if (!in) throw fail(which + " cannot be read");
        if (!decodesToWidth(row, sgi.bytesPerSample, sgi.width))
            throw fail(which + " does not decode to the image's width");
    }
}

}  // namespace cli
