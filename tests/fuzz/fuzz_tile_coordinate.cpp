// Any mode, any 32-bit position and any tile size the render driver can hand over (square for
// the modes that swap the axes): the source and the local position always lie inside the tile,
// the local position is the floor split of the position, what `local` held on entry never
// matters, and splitting by the render's divisors gives the same as dividing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "tile_coordinate.h"

namespace {

[[noreturn]] void fail(const char* what, TilingMode mode, TilePoint position, A_long width,
                       A_long height) {
    std::fprintf(stderr, "%s: mode %d, position (%d, %d), tile %d x %d\n", what, mode, position.x,
                 position.y, width, height);
    std::abort();
}

A_long floorRemainder(A_long position, A_long size) {
    const std::int64_t remainder = std::int64_t{position} % size;
    return static_cast<A_long>(remainder < 0 ? remainder + size : remainder);
}

bool isOddRow(A_long position, A_long size) {
    const std::int64_t p = position;
    const std::int64_t row = (p - floorRemainder(position, size)) / size;
    return (row & 1) != 0;
}

// Small sizes and modes near the valid range are where the layouts differ; the full 32-bit
// range stays reachable.
A_long tileSize(FuzzedDataProvider& data) {
    return data.ConsumeBool()
               ? data.ConsumeIntegralInRange<A_long>(1, 64)
               : data.ConsumeIntegralInRange<A_long>(1, std::numeric_limits<A_long>::max());
}

TilingMode anyMode(FuzzedDataProvider& data) {
    return data.ConsumeBool() ? data.ConsumeIntegral<TilingMode>()
                              : data.ConsumeIntegralInRange<TilingMode>(-1, 19);
}

bool swapsAxes(TilingMode mode) {
    return (mode >= TILING_CHECKER_FLIP_45 && mode <= TILING_RANDOM) ||
           (mode >= TILING_TURN_CW && mode <= TILING_TWIST);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const TilingMode mode = anyMode(data);
    const A_long width = tileSize(data);
    const A_long height = swapsAxes(mode) ? width : tileSize(data);
    const TilePoint position{data.ConsumeIntegral<A_long>(), data.ConsumeIntegral<A_long>()};
    const TilePoint garbage{data.ConsumeIntegral<A_long>(), data.ConsumeIntegral<A_long>()};

    TilePoint source = position;
    TilePoint local = garbage;
    mapTileCoordinate(mode, source, local, width, height);

    if (source.x < 0 || source.x >= width || source.y < 0 || source.y >= height) {
        fail("source outside the tile", mode, position, width, height);
    }
    const bool brickShift = mode == TILING_BRICK && isOddRow(position.y, height);
    const A_long expectedU = brickShift ? source.x : floorRemainder(position.x, width);
    if (local.x != expectedU || local.y != floorRemainder(position.y, height)) {
        fail("local position is not the split of the position", mode, position, width, height);
    }

    TilePoint again = position;
    TilePoint otherLocal{~garbage.x, ~garbage.y};
    mapTileCoordinate(mode, again, otherLocal, width, height);
    if (!(again == source) || !(otherLocal == local)) {
        fail("result depends on what local held on entry", mode, position, width, height);
    }

    // The render's divisors must split exactly as the division does.
    TilePoint divided = position;
    TilePoint dividedLocal = garbage;
    mapTileCoordinate(mode, divided, dividedLocal, makeTileDivisor(width), makeTileDivisor(height));
    if (!(divided == source) || !(dividedLocal == local)) {
        fail("the divisors map otherwise than the division", mode, position, width, height);
    }
    return 0;
}
