/*
 * Makes the benchmark's pixel buffers: packed, zero-filled storage, a seeded generator that fills
 * it channel by channel, and one lazily made input and output per depth.
 */
#include "test_images.h"

#include <cstring>

#include "frame_geometry.h"

namespace pqbench {
namespace {

// A linear congruential step modulo 2^32. Its low bits repeat quickly (the lowest just
// alternates), so they are shifted out and 24 bits remain.
std::uint32_t nextRandom(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

int depthIndex(Depth depth) { return static_cast<int>(depth); }

}  // namespace

PixelBuffer makeBuffer(int width, int height, Depth depth) {
    PixelBuffer buffer;
    buffer.width = width;
    buffer.height = height;
    buffer.rowBytes = static_cast<std::size_t>(width) * pixelBytes(depth);
    buffer.bytes.assign(buffer.rowBytes * static_cast<std::size_t>(height), 0);
    return buffer;
}

void fillPseudoRandom(PixelBuffer& buffer, Depth depth, std::uint32_t seed) {
    std::uint32_t state = seed;
    std::uint8_t* data = buffer.bytes.data();
    // A pixel has four channels, so a quarter of its bytes is one sample.
    const std::size_t channels = buffer.bytes.size() / (pixelBytes(depth) / 4);
    for (std::size_t c = 0; c < channels; ++c) {
        const std::uint32_t r = nextRandom(state);
        switch (depth) {
            case Depth::k8: data[c] = static_cast<std::uint8_t>(r); break;
            case Depth::k16: {
                // The remainder runs from 0 to 32768, both included, which is the host's 16-bit
                // range.
                const auto value = static_cast<std::uint16_t>(r % 32769u);
                std::memcpy(data + 2 * c, &value, 2);
                break;
            }
            case Depth::kFloat: {
                // Sixteen bits over 65535 reach both ends: 0 gives 0.0 and 65535 gives 1.0.
                const float value = static_cast<float>(r & 0xFFFFu) / 65535.0f;
                std::memcpy(data + 4 * c, &value, 4);
                break;
            }
        }
    }
}

PixelBuffer& sharedInput(Depth depth) {
    static PixelBuffer inputs[3];
    PixelBuffer& input = inputs[depthIndex(depth)];
    if (input.bytes.empty()) {
        input = makeBuffer(kInputWidth, kInputHeight, depth);
        fillPseudoRandom(input, depth, 12345u);
    }
    return input;
}

PixelBuffer& sharedOutput(Depth depth) {
    static PixelBuffer outputs[3];
    PixelBuffer& output = outputs[depthIndex(depth)];
    // makeBuffer's zero fill is what touches the pages.
    if (output.bytes.empty()) output = makeBuffer(kOutputWidth, kOutputHeight, depth);
    return output;
}

}  // namespace pqbench
