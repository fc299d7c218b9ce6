/*
 * Checks that input compressed in separate pieces, on several threads, comes out as one valid zlib
 * stream. The helper compressed() feeds a ParallelDeflate in chunks, collects what its callback
 * receives and calls finish() before the stream is used; inflated() then reads it back with zlib.
 * The stream may depend on the level and piece size but not on the thread count or the feed size.
 * The last two tests bound the size against a single zlib stream, which shows that pieces still
 * match data from before their start.
 */
#include "files/parallel_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// Runs that deflate finds again near and far (beyond the 32 KiB window), between noise.
std::vector<std::uint8_t> mixedInput(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps, and the fixed seed gives the same bytes on each call, so
        // sizes and streams are repeatable.
        state = state * 1664525u + 1013904223u;
        // Stretches of 5000 bytes: the first is noise, the next two follow the pattern, and the
        // fourth is noise again.
        const bool noise = (i / 5000) % 3 == 0;
        bytes[i] = noise ? static_cast<std::uint8_t>(state >> 24)
                         : static_cast<std::uint8_t>((i % 251) ^ (i / 40000));
    }
    return bytes;
}

std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& input, int level,
                                     unsigned threads, std::size_t piece, std::size_t feed) {
    std::vector<std::uint8_t> stream;
    cli::ParallelDeflate deflate(
        level, Z_FILTERED, threads,
        [&](std::span<const std::uint8_t> bytes) {
            stream.insert(stream.end(), bytes.begin(), bytes.end());
        },
        piece);
    // The last chunk is cut to what is left; empty input skips the loop and reaches finish()
    // without an add.
    for (std::size_t at = 0; at < input.size(); at += feed)
        deflate.add(std::span(input).subspan(at, std::min(feed, input.size() - at)));
    deflate.finish();
    return stream;
}

// zlib's own reading of the stream, its header and Adler-32 checked.
std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
    // One byte more than expected, so a stream that inflates to too much shows up as a wrong
    // length, and an empty result still has a buffer.
    std::vector<std::uint8_t> out(size + 1);
    uLongf length = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size())),
              Z_OK);
    out.resize(length);
    return out;
}

TEST(ParallelDeflate, PiecesJoinIntoOneStreamOfTheSameBytesHoweverTheInputComes) {
    const struct {
        std::size_t input;
        std::size_t piece;
        int level;
    } cases[] = {
        {0, 1000, 3},                           // an empty stream
        {50'000, 1000, 3},                      // pieces shorter than the window
        {300'000, 32768, 3},                    // as long as it
        {300'000, 40000, 9},                    // longer, a last piece short
        {700'001, cli::kDeflatePieceBytes, 3},  // the writer's
        {700'001, cli::kDeflatePieceBytes, 0},  // stored
        {cli::kDeflatePieceBytes * 2, cli::kDeflatePieceBytes, 6},  // no last piece's input
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.input) + " bytes in pieces of " + std::to_string(c.piece) +
                     " at level " + std::to_string(c.level));
        const std::vector<std::uint8_t> input = mixedInput(c.input);
        // The reference is one thread given the whole input in a single add; the other runs must
        // equal it byte for byte.
        const std::vector<std::uint8_t> whole = compressed(input, c.level, 1, c.piece, c.input + 1);
        EXPECT_EQ(inflated(whole, input.size()), input);
        for (const unsigned threads : {2u, 8u})
            for (const std::size_t feed : {std::size_t{1} << 12, std::size_t{70001}})
                EXPECT_EQ(compressed(input, c.level, threads, c.piece, feed), whole)
                    << threads << " threads, fed " << feed;
    }
}

std::size_t oneStreamSize(const std::vector<std::uint8_t>& input, int level) {
    // compressBound is the worst case, so compress2 has room enough; it then sets size to the
    // length really written.
    uLongf size = compressBound(static_cast<uLong>(input.size()));
    std::vector<std::uint8_t> stream(size);
    EXPECT_EQ(
        compress2(stream.data(), &size, input.data(), static_cast<uLong>(input.size()), level),
        Z_OK);
    return size;
}

TEST(ParallelDeflate, PiecesCostLittleBesideOneStream) {
    const std::vector<std::uint8_t> input = mixedInput(4'000'000);
    const std::vector<std::uint8_t> pieces =
        compressed(input, 3, 8, cli::kDeflatePieceBytes, input.size());
    EXPECT_LE(static_cast<double>(pieces.size()),
              static_cast<double>(oneStreamSize(input, 3)) * 1.02);
}

TEST(ParallelDeflate, EachPieceFindsMatchesInTheInputBeforeIt) {
    // Noise that repeats every 20000 bytes: only a piece primed with what came before it
    // codes its start as a match rather than as 20000 literals.
    std::vector<std::uint8_t> block(20'000);
    std::uint32_t state = 99;
    for (std::uint8_t& b : block) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    std::vector<std::uint8_t> input;
    for (int i = 0; i < 30; ++i) input.insert(input.end(), block.begin(), block.end());
    // The 600000 bytes make 15 pieces of 40000. Unprimed, each would code 20000 literals, about
    // 300000 bytes in all, against little more than 20000 for one stream, whose 32 KiB window
    // reaches back over the 20000-byte period.
    const std::vector<std::uint8_t> pieces = compressed(input, 3, 8, 40'000, input.size());
    EXPECT_LE(static_cast<double>(pieces.size()),
              static_cast<double>(oneStreamSize(input, 3)) * 1.25);
}

}  // namespace
