/*
 * Forwards typed reads and writes to the host's property suite, moving the index ahead of the
 * value as the suite expects and turning a failed read into an empty optional.
 */
#include "property_set.h"

OfxStatus PropertySet::setString(const char* name, const char* value, int index) const {
    return suite_->propSetString(handle_, name, index, value);
}

OfxStatus PropertySet::setInt(const char* name, int value, int index) const {
    return suite_->propSetInt(handle_, name, index, value);
}

OfxStatus PropertySet::setDouble(const char* name, double value, int index) const {
    return suite_->propSetDouble(handle_, name, index, value);
}

OfxStatus PropertySet::setDoubles(const char* name, const double* values, int count) const {
    return suite_->propSetDoubleN(handle_, name, count, values);
}

// The view points at the characters that the host returned; nothing is copied, so it must not
// outlive them.
std::optional<std::string_view> PropertySet::getString(const char* name, int index) const {
    char* value = nullptr;
    // A null string counts as missing, since a string_view cannot be built from a null pointer.
    if (suite_->propGetString(handle_, name, index, &value) != kOfxStatOK || value == nullptr) {
        return std::nullopt;
    }
    return std::string_view(value);
}

std::optional<int> PropertySet::getInt(const char* name, int index) const {
    int value = 0;
    if (suite_->propGetInt(handle_, name, index, &value) != kOfxStatOK) return std::nullopt;
    return value;
}

std::optional<double> PropertySet::getDouble(const char* name, int index) const {
    double value = 0.0;
    if (suite_->propGetDouble(handle_, name, index, &value) != kOfxStatOK) return std::nullopt;
    return value;
}

// Unlike getString, a null pointer read successfully comes back as a present value, so a caller
// has to test both the optional and the pointer.
std::optional<void*> PropertySet::getPointer(const char* name, int index) const {
    void* value = nullptr;
    if (suite_->propGetPointer(handle_, name, index, &value) != kOfxStatOK) return std::nullopt;
    return value;
}
