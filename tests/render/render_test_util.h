// Small helpers shared by the render tests: rectangle comparison and readable case names.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "ae_pixels.h"

inline bool operator==(const PF_LRect& a, const PF_LRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline void PrintTo(const PF_LRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// A table case's name as a GoogleTest name: anything but letters and digits becomes '_'.
struct CaseName {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& param) const {
        std::string name = param.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    }
};
