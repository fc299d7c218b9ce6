// A host property set with the calls the plug-in makes on it. Reads answer nothing when the
// host does not have the property or fails; writes return the host's status.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "ofx_core.h"
#include "ofx_property.h"

class PropertySet {
public:
    PropertySet(const OfxPropertySuiteV1& suite, OfxPropertySetHandle handle)
        : suite_(&suite), handle_(handle) {}

    OfxStatus setString(const char* name, const char* value, int index = 0) const;
    OfxStatus setInt(const char* name, int value, int index = 0) const;
    OfxStatus setDouble(const char* name, double value, int index = 0) const;
    OfxStatus setDoubles(const char* name, const double* values, int count) const;

    std::optional<std::string_view> getString(const char* name, int index = 0) const;
    std::optional<int> getInt(const char* name, int index = 0) const;
    std::optional<double> getDouble(const char* name, int index = 0) const;
    std::optional<void*> getPointer(const char* name, int index = 0) const;

    // `count` values from index 0, or nothing when any is missing.
    template <std::size_t count>
    std::optional<std::array<int, count>> getInts(const char* name) const {
        std::array<int, count> values{};
        if (suite_->propGetIntN(handle_, name, static_cast<int>(count), values.data()) !=
            kOfxStatOK) {
            return std::nullopt;
        }
        return values;
    }

    template <std::size_t count>
    std::optional<std::array<double, count>> getDoubles(const char* name) const {
        std::array<double, count> values{};
        if (suite_->propGetDoubleN(handle_, name, static_cast<int>(count), values.data()) !=
            kOfxStatOK) {
            return std::nullopt;
        }
        return values;
    }

private:
    const OfxPropertySuiteV1* suite_;
    OfxPropertySetHandle handle_;
};
