#include "files/parallel_deflate.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "pqhost/worker_pool.h"

namespace cli {
namespace {

constexpr std::size_t kWindowBytes = std::size_t{32} << 10;  // deflate's reach back
constexpr int kRawWindowBits = -15;                          // raw deflate, a 32 KiB window
constexpr int kMemLevel = 8;                                 // zlib's default

// The stream's two header bytes: deflate with a 32 KiB window, and the level zlib would mark.
std::uint16_t streamHeader(int level, int strategy) {
    const unsigned flevel = strategy >= Z_HUFFMAN_ONLY || level < 2 ? 0
                            : level < 6                             ? 1
                            : level == 6                            ? 2
                                                                    : 3;
    unsigned header = (0x78u << 8) | (flevel << 6);
    header += 31 - header % 31;
    return static_cast<std::uint16_t>(header);
}

struct Piece {
    std::span<const std::uint8_t> dictionary;
    std::span<const std::uint8_t> input;
    bool last = false;
    std::vector<std::uint8_t> output;
    std::uint32_t adler = 0;
    bool failed = false;
};

// zlib's fast levels (1 to 3) are coded by ISA-L's deflate at its level 3: at six times zlib's
// speed, for streams of the tool's frames 4% smaller than zlib's level 3 at 8 bits and 1% larger
// at 16 bits. zlib's stored level and its lazy matching (4 to 9) stay zlib's.
constexpr int kLastFastLevel = 3;
constexpr std::uint32_t kIsalLevel = 3;
constexpr std::size_t kTightPacking = 4;  // a piece packed to a quarter or less

bool isalDeflate(Piece& piece) {
    std::vector<std::uint8_t> levelBuffer(ISAL_DEF_LVL3_DEFAULT);
    // Room for stored blocks at worst; a piece that needs more is coded again with more.
    for (std::size_t room = piece.input.size() + piece.input.size() / 16 + 1024;; room *= 2) {
        isal_zstream stream;
        isal_deflate_init(&stream);
        stream.level = kIsalLevel;
        stream.level_buf = levelBuffer.data();
        stream.level_buf_size = static_cast<std::uint32_t>(levelBuffer.size());
        if (!piece.dictionary.empty() &&
            isal_deflate_set_dict(&stream, const_cast<std::uint8_t*>(piece.dictionary.data()),
                                  static_cast<std::uint32_t>(piece.dictionary.size())) != COMP_OK)
            return false;
        piece.output.resize(room);
        stream.next_in = const_cast<std::uint8_t*>(piece.input.data());
        stream.avail_in = static_cast<std::uint32_t>(piece.input.size());
        stream.next_out = piece.output.data();
        stream.avail_out = static_cast<std::uint32_t>(room);
        stream.end_of_stream = piece.last ? 1 : 0;
        stream.flush = piece.last ? NO_FLUSH : SYNC_FLUSH;
        if (isal_deflate(&stream) != COMP_OK) return false;
        if (stream.avail_in == 0 && stream.avail_out > 0 &&
            (!piece.last || stream.internal_state.state == ZSTATE_END)) {
            piece.output.resize(stream.total_out);
            return true;
        }
    }
}

void zlibDeflate(Piece& piece, int level, int strategy) {
    z_stream stream{};

    if (deflateInit2(&stream, level, Z_DEFLATED, kRawWindowBits, kMemLevel, strategy) != Z_OK) {
        piece.failed = true;
        return;
    }
    if (!piece.dictionary.empty() &&
        deflateSetDictionary(&stream, piece.dictionary.data(),
                             static_cast<uInt>(piece.dictionary.size())) != Z_OK) {
        deflateEnd(&stream);
        piece.failed = true;
        return;
    }
    // Room for the worst case, and the flush's empty block beside it.
    piece.output.resize(deflateBound(&stream, static_cast<uLong>(piece.input.size())) + 16);
    stream.next_in = const_cast<Bytef*>(piece.input.data());
    stream.avail_in = static_cast<uInt>(piece.input.size());
    const int flush = piece.last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        stream.next_out = piece.output.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(piece.output.size() - stream.total_out);
        const int status = deflate(&stream, flush);
        const bool done = piece.last
                              ? status == Z_STREAM_END
                              : status == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
        if (done) break;
        if (status != Z_OK && status != Z_BUF_ERROR) {
            piece.failed = true;
            break;
        }
        piece.output.resize(piece.output.size() * 2);
    }
    piece.output.resize(stream.total_out);
    deflateEnd(&stream);
}

void deflatePiece(Piece& piece, int level, int strategy) {
    piece.adler = isal_adler32(1, piece.input.data(), piece.input.size());  // zlib's, on SIMD lanes
    if (level < 1 || level > kLastFastLevel) return zlibDeflate(piece, level, strategy);
    piece.failed = !isalDeflate(piece);
    // Where ISA-L packs a piece tightly (flat or repeating pictures), zlib's deeper search finds
    // far more: such a piece is coded by zlib too, which is fast on it, and the smaller kept.
    if (piece.failed || piece.output.size() * kTightPacking >= piece.input.size()) return;
    Piece byZlib = piece;
    zlibDeflate(byZlib, level, strategy);
    if (!byZlib.failed && byZlib.output.size() < piece.output.size())
        piece.output = std::move(byZlib.output);
}

}  // namespace

pqhost::WorkerPool& codingPool() {
    static pqhost::WorkerPool pool;
    return pool;
}

ParallelDeflate::ParallelDeflate(int level, int strategy, unsigned threads, Sink sink,
                                 std::size_t pieceBytes)
    : level_(level),
      strategy_(strategy),
      threads_(std::max(threads, 1u)),
      sink_(std::move(sink)),
      pieceBytes_(std::max<std::size_t>(pieceBytes, 1)),
      adler_(static_cast<std::uint32_t>(adler32(0, nullptr, 0))) {}

void ParallelDeflate::add(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    const std::size_t batch = pieceBytes_ * threads_;
    if (pending_.size() >= batch) compressPieces(pending_.size() / pieceBytes_, false);
}

void ParallelDeflate::finish() { compressPieces(pending_.size() / pieceBytes_ + 1, true); }

void ParallelDeflate::compressPieces(std::size_t count, bool last) {
    if (!started_) {
        const std::uint16_t header = streamHeader(level_, strategy_);
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(header >> 8),
                                       static_cast<std::uint8_t>(header & 0xFFu)};
        sink_(bytes);
        started_ = true;
    }
    // The input seen as the window before it and the pending bytes, so that every piece's
    // dictionary is the 32 KiB before its start, wherever that lies.
    std::vector<std::uint8_t> history(window_);
    history.insert(history.end(), pending_.begin(), pending_.end());
    const std::size_t base = window_.size();
    std::vector<Piece> pieces(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = base + i * pieceBytes_;
        const std::size_t end = last && i + 1 == count ? history.size() : start + pieceBytes_;
        const std::size_t reach = std::min(start, kWindowBytes);
        pieces[i].dictionary = std::span(history).subspan(start - reach, reach);
        pieces[i].input = std::span(history).subspan(start, end - start);
        pieces[i].last = last && i + 1 == count;
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                deflatePiece(pieces[i], level_, strategy_);
            } catch (const std::bad_alloc&) {  // a run of the pool must not throw
                pieces[i].failed = true;
            }
        }
    };
    codingPool().run(static_cast<unsigned>(std::min<std::size_t>(threads_, count)), work);
    for (const Piece& piece : pieces)
        if (piece.failed) throw std::bad_alloc();  // zlib fails only for want of memory
    for (const Piece& piece : pieces) {
        sink_(piece.output);
        adler_ = static_cast<std::uint32_t>(
            adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.input.size())));
    }
    const std::size_t used = last ? history.size() : base + count * pieceBytes_;
    const std::size_t keep = std::min(used, kWindowBytes);
    window_.assign(history.begin() + static_cast<std::ptrdiff_t>(used - keep),
                   history.begin() + static_cast<std::ptrdiff_t>(used));
    pending_.assign(history.begin() + static_cast<std::ptrdiff_t>(used), history.end());
    if (last) {
        const std::uint8_t trailer[4] = {
            static_cast<std::uint8_t>(adler_ >> 24), static_cast<std::uint8_t>(adler_ >> 16),
            static_cast<std::uint8_t>(adler_ >> 8), static_cast<std::uint8_t>(adler_)};
        sink_(trailer);
    }
}

}  // namespace cli
