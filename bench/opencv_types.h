// The OpenCV matrix type of a four-channel pixel at each depth, for the anchors.
#pragma once

#include <opencv2/core.hpp>

#include "case_registry.h"

namespace pqbench {

inline int openCvType(Depth depth) {
    switch (depth) {
        case Depth::k8: return CV_8UC4;
        case Depth::k16: return CV_16UC4;
        case Depth::kFloat: return CV_32FC4;
    }
    return -1;
}

}  // namespace pqbench
