#include "files/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

#include "base/cli_error.h"
#include "files/output_format.h"
#include "files/parallel_deflate.h"
#include "files/png_chunks.h"

namespace cli {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// What libpng's writer is asked for when nothing says: OpenImageIO's level, every filter tried.
constexpr int kLevelUnasked = 6;
constexpr int kRowsAtOnce = 64;                           // rows filtered and handed over at once
constexpr std::size_t kIdatBytes = std::size_t{1} << 20;  // the image data's chunks, at most
enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// IHDR's colour types by channel count: grey, grey and alpha, RGB, RGBA.
constexpr std::array<std::uint8_t, 5> kColourTypes{0, 0, 4, 2, 6};

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
}

class ChunkWriter {
public:
    explicit ChunkWriter(OIIO::Filesystem::IOProxy& file) : file_(file) {}
    void bytes(std::span<const std::uint8_t> data) { file_.write(data.data(), data.size()); }
    void chunk(std::string_view type, std::span<const std::uint8_t> data) {
        const std::string bytes = pngChunkBytes(type, data);
        file_.write(bytes.data(), bytes.size());
    }
    void chunks(const std::vector<PngChunk>& list) {
        for (const PngChunk& c : list)
            chunk(c.type,
                  std::span(reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size()));
    }

private:
    OIIO::Filesystem::IOProxy& file_;
};

std::uint8_t paeth(int left, int up, int upLeft) {
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left);
    const int pb = std::abs(p - up);
    const int pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(pb <= pc ? up : upLeft);
}

// One row filtered by `filter` into `out` (its filter byte first), against `previous`, with
// `bpp` bytes a pixel.
void filterRow(Filter filter, std::span<const std::uint8_t> row,
               std::span<const std::uint8_t> previous, std::size_t bpp, std::uint8_t* out) {
    out[0] = filter;
    std::uint8_t* o = out + 1;
    const std::size_t n = row.size();
    switch (filter) {
        case kNone: std::copy(row.begin(), row.end(), o); break;
        case kSub:
            for (std::size_t i = 0; i < n; ++i)
                o[i] = static_cast<std::uint8_t>(row[i] - (i >= bpp ? row[i - bpp] : 0));
            break;
        case kUp:
            for (std::size_t i = 0; i < n; ++i)
                o[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
            break;
        case kAverage:
            for (std::size_t i = 0; i < n; ++i) {
                const unsigned left = i >= bpp ? row[i - bpp] : 0u;
                o[i] = static_cast<std::uint8_t>(row[i] - ((left + previous[i]) >> 1));
            }
            break;
        case kPaeth:
            for (std::size_t i = 0; i < n; ++i) {
                const int left = i >= bpp ? row[i - bpp] : 0;
                const int upLeft = i >= bpp ? previous[i - bpp] : 0;
                o[i] = static_cast<std::uint8_t>(row[i] - paeth(left, previous[i], upLeft));
            }
            break;
    }
}

// libpng's choice among the filters: the one whose bytes, taken as signed, sum smallest in
// magnitude, the earlier one on a tie.
void chooseFilter(std::span<const std::uint8_t> row, std::span<const std::uint8_t> previous,
                  std::size_t bpp, std::uint8_t* out, std::vector<std::uint8_t>& trial) {
    trial.resize(row.size() + 1);
    unsigned long best = ~0ul;
    for (const Filter filter : {kNone, kSub, kUp, kAverage, kPaeth}) {
        filterRow(filter, row, previous, bpp, trial.data());
        unsigned long sum = 0;
        for (std::size_t i = 1; i < trial.size(); ++i)
            sum += trial[i] < 128 ? trial[i] : 256u - trial[i];
        if (sum < best) {
            best = sum;
            std::copy(trial.begin(), trial.end(), out);
        }
    }
}

template <typename Sample>
constexpr OIIO::TypeDesc sampleType() {
    if constexpr (std::is_same_v<Sample, std::uint8_t>) return OIIO::TypeDesc::UINT8;
    if constexpr (std::is_same_v<Sample, std::uint16_t>) return OIIO::TypeDesc::UINT16;
    return OIIO::TypeDesc::FLOAT;
}

bool holdsRow(const ImageBand& band, int row) {
    return !band.images.empty() && row >= band.top && row < band.top + band.images.front().height();
}

// Row `y` of the subimage as the file stores it (big-endian samples) into `stored`, with
// `host` and `converted` rows of scratch.
template <typename Sample>
void storeRow(const OutputPart& part, const ImageBand& band, int y, std::vector<Sample>& host,
              std::vector<std::uint8_t>& converted, std::uint8_t* stored) {
    const OIIO::ImageSpec& spec = part.spec;
    const std::size_t samples = host.size();
    hostToSamples(band.images, y - band.top, part.places, static_cast<std::size_t>(spec.width),
                  host.data());
    const void* fileSamples = host.data();
    if (!converted.empty()) {
        OIIO::convert_pixel_values(sampleType<Sample>(), host.data(), spec.format, converted.data(),
                                   static_cast<int>(samples));
        fileSamples = converted.data();
    }
    if (spec.format == OIIO::TypeDesc::UINT16) {
        const auto* s = static_cast<const std::uint16_t*>(fileSamples);
        for (std::size_t i = 0; i < samples; ++i) {
            stored[2 * i] = static_cast<std::uint8_t>(s[i] >> 8);
            stored[2 * i + 1] = static_cast<std::uint8_t>(s[i] & 0xFFu);
        }
    } else {
        const auto* s = static_cast<const std::uint8_t*>(fileSamples);
        std::copy(s, s + samples, stored);
    }
}

// Runs `task(row, scratch)` for rows 0 to rows - 1 on up to `threads` threads of the coding
// pool, each with scratch of its own made by `makeScratch`. Throws std::bad_alloc if a run
// could not make its scratch.
template <typename MakeScratch, typename Task>
void onEveryThread(unsigned threads, int rows, MakeScratch makeScratch, Task task) {
    std::atomic<int> next{0};
    std::atomic<bool> outOfMemory{false};
    codingPool().run(std::min(threads, static_cast<unsigned>(rows)), [&] {
        try {
            auto scratch = makeScratch();
            for (int r = next++; r < rows; r = next++) task(r, scratch);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    });
    if (outOfMemory) throw std::bad_alloc();
}

// The subimage's rows as the file stores them, each filtered, handed to `deflate` a run at a
// time; each run's rows stored and then filtered on every core.
template <typename Sample>
void filterRows(const OutputPart& part, ImageBand band, bool eachFilter, unsigned threads,
                ParallelDeflate& deflate, const std::function<void(long rows)>& rowsDone) {
    const OIIO::ImageSpec& spec = part.spec;
    const std::size_t samples = static_cast<std::size_t>(spec.width) * part.places.size();
    const std::size_t bpp = part.places.size() * spec.format.size();
    const std::size_t rowBytes = static_cast<std::size_t>(spec.width) * bpp;
    // The samples at the file's depth, where the host's differs: converted as OpenImageIO's
    // writers convert them.
    const std::size_t convertedBytes =
        sampleType<Sample>() != spec.format ? samples * spec.format.size() : 0;
    // The run's rows as stored, after the row above them (zero above the first).
    std::vector<std::uint8_t> stored(rowBytes * (kRowsAtOnce + 1), 0);
    std::vector<std::uint8_t> filtered((rowBytes + 1) * kRowsAtOnce);
    for (int top = 0; top < spec.height;) {
        if (!holdsRow(band, top)) band = part.bands(top);
        if (!holdsRow(band, top)) throw std::logic_error("a band without its row");
        // A run within the band: the band before is let go of once the next is asked for.
        const int rows = std::min(
            {kRowsAtOnce, spec.height - top, band.top + band.images.front().height() - top});
        onEveryThread(
            threads, rows,
            [&] {
                return std::pair(std::vector<Sample>(samples),
                                 std::vector<std::uint8_t>(convertedBytes));
            },
            [&](int r, auto& scratch) {
                storeRow(part, band, top + r, scratch.first, scratch.second,
                         stored.data() + static_cast<std::size_t>(r + 1) * rowBytes);
            });
        onEveryThread(
            threads, rows, [] { return std::vector<std::uint8_t>(); },
            [&](int r, std::vector<std::uint8_t>& trial) {
                const auto at = static_cast<std::size_t>(r);
                const std::span<const std::uint8_t> row(stored.data() + (at + 1) * rowBytes,
                                                        rowBytes);
                const std::span<const std::uint8_t> above(stored.data() + at * rowBytes, rowBytes);
                std::uint8_t* out = filtered.data() + at * (rowBytes + 1);
                if (eachFilter)
                    chooseFilter(row, above, bpp, out, trial);
                else
                    filterRow(kUp, row, above, bpp, out);
            });
        std::copy_n(stored.begin() +
                        static_cast<std::ptrdiff_t>(rows) * static_cast<std::ptrdiff_t>(rowBytes),
                    rowBytes, stored.begin());
        deflate.add(std::span(filtered).first(static_cast<std::size_t>(rows) * (rowBytes + 1)));
        if (rowsDone) rowsDone(rows);
        top += rows;
    }
}

}  // namespace

void writePng(OIIO::Filesystem::IOProxy& file, const OutputPart& part,
              const std::function<void(long rows)>& rowsDone) {
    const OIIO::ImageSpec& spec = part.spec;
    const std::size_t channels = part.places.size();
    if (channels < 1 || channels > 4 || static_cast<int>(channels) != spec.nchannels ||
        (spec.format != OIIO::TypeDesc::UINT8 && spec.format != OIIO::TypeDesc::UINT16) ||
        spec.width < 1 || spec.height < 1)
        throw std::logic_error("a PNG of channels or samples it cannot hold");
    const int level =
        std::clamp(spec.get_int_attribute("png:compressionLevel", kLevelUnasked), 0, 9);
    const bool eachFilter = spec.get_int_attribute("png:filter", 0) != kPngFilterUp;

    ChunkWriter out(file);
    out.bytes(kSignature);
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(spec.width));
    putBigEndian(header, static_cast<std::uint32_t>(spec.height));
    header.push_back(spec.format == OIIO::TypeDesc::UINT16 ? 16 : 8);
    header.push_back(kColourTypes[channels]);
    header.insert(header.end(), {0, 0, 0});  // deflate, adaptive filtering, not interlaced
    out.chunk("IHDR", header);
    const PngMetadata metadata = part.pngChunks ? *part.pngChunks : encodedPngMetadata(spec);
    out.chunks(metadata.beforeImage);

    std::vector<std::uint8_t> data;
    const auto flush = [&] {
        if (!data.empty()) out.chunk("IDAT", data);
        data.clear();
    };
    // libpng's strategy for filtered rows.
    const unsigned threads = std::max(std::thread::hardware_concurrency(), 1u);
    ParallelDeflate deflate(level, Z_FILTERED, threads, [&](std::span<const std::uint8_t> bytes) {
        data.insert(data.end(), bytes.begin(), bytes.end());
        if (data.size() >= kIdatBytes) flush();
    });
    const ImageBand first = part.bands(0);
    if (first.images.empty()) throw std::logic_error("a subimage without host images");
    switch (first.images.front().depth()) {
        case pqhost::Depth::k8:
            filterRows<std::uint8_t>(part, first, eachFilter, threads, deflate, rowsDone);
            break;
        case pqhost::Depth::k16:
            filterRows<std::uint16_t>(part, first, eachFilter, threads, deflate, rowsDone);
            break;
        case pqhost::Depth::kFloat:
            filterRows<float>(part, first, eachFilter, threads, deflate, rowsDone);
            break;
    }
    deflate.finish();
    flush();
    out.chunks(metadata.afterImage);
    out.chunk("IEND", {});
}

}  // namespace cli
