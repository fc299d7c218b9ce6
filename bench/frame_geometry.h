// The frame that every main case renders: a full-HD input expanded by half its size on each
// side, so the output is 3840 x 2160.
#pragma once

#include <cstdint>

namespace pqbench {

constexpr int kInputWidth = 1920;
constexpr int kInputHeight = 1080;
constexpr int kExpandX = 960;  // left and right
constexpr int kExpandY = 540;  // up and down
constexpr int kOutputWidth = kInputWidth + 2 * kExpandX;
constexpr int kOutputHeight = kInputHeight + 2 * kExpandY;
constexpr std::int64_t kOutputPixels = std::int64_t{kOutputWidth} * kOutputHeight;

}  // namespace pqbench
