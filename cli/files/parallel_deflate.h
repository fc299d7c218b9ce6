// One zlib stream compressed in pieces on every core: each piece of the input is deflated on
// its own, primed with the 32 KiB of input before it as its dictionary, and ended on a byte
// boundary by a sync flush (the last one by the stream's end), so that the pieces, joined in
// order behind the stream's header and followed by the Adler-32 of the whole input (combined
// from the pieces'), are one valid stream that any inflater reads. Each piece restarts its
// Huffman coding, which costs a few bytes a piece; the dictionary keeps the matches across it.
// The pieces are fixed by their offsets in the input, so the stream is the same bytes however
// the input is handed over and however many threads there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "pqhost/worker_pool.h"

namespace cli {

// The threads that code PNG files, started when first needed.
pqhost::WorkerPool& codingPool();

// What the input is cut at; large enough that a piece's restart costs a small part of it.
constexpr std::size_t kDeflatePieceBytes = std::size_t{256} << 10;

class ParallelDeflate {
public:
    // Hears the stream's bytes in order, in runs of any size.
    using Sink = std::function<void(std::span<const std::uint8_t>)>;

    // zlib's `level` (0 to 9) and `strategy`; `threads` at most at once (at least one).
    ParallelDeflate(int level, int strategy, unsigned threads, Sink sink,
                    std::size_t pieceBytes = kDeflatePieceBytes);

    // Takes more of the input; pieces are compressed once enough of them for every thread are
    // held. Throws std::bad_alloc if zlib runs out of memory.
    void add(std::span<const std::uint8_t> bytes);

    // The rest of the input compressed and the stream ended: nothing may be added after it.
    void finish();

private:
    void compressPieces(std::size_t count, bool last);

    int level_;
    int strategy_;
    unsigned threads_;
    Sink sink_;
    std::size_t pieceBytes_;
    std::vector<std::uint8_t> window_;   // the input's last 32 KiB before pending_
    std::vector<std::uint8_t> pending_;  // input not yet compressed
    std::uint32_t adler_;
    bool started_ = false;  // the stream's header given
};

}  // namespace cli
