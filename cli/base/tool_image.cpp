/*
 * Gives the display text for a host depth, with a fallback for values outside the enumeration.
 */
#include "base/tool_image.h"

namespace cli {

std::string_view depthText(pqhost::Depth depth) {
    switch (depth) {
        case pqhost::Depth::k8: return "8-bit";
        case pqhost::Depth::k16: return "16-bit";
        case pqhost::Depth::kFloat: return "32-bit float";
    }
    return "unknown depth";
}

}  // namespace cli
