/*
 * Maps a depth to a short label, or "unknown" for any other value.
 */
#include "pqhost/depth.h"

namespace pqhost {

const char* depthName(Depth depth) {
    switch (depth) {
        case Depth::k8: return "8";
        case Depth::k16: return "16";
        case Depth::kFloat: return "float";
    }
    return "unknown";
}

}  // namespace pqhost
