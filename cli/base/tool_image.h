// The tool's images are the host library's own, with rows packed as files hold them, so that a
// frame goes from file to effect and back without extra copies.
#pragma once

#include <string_view>

#include "pqhost/image.h"

namespace cli {

// Every pixel zero (transparent black), no padding after the rows.
inline pqhost::Image packedImage(pqhost::Depth depth, A_long width, A_long height) {
    return pqhost::Image(depth, width, height, 0);
}

// "8-bit", "16-bit" or "32-bit float".
std::string_view depthText(pqhost::Depth depth);

}  // namespace cli
