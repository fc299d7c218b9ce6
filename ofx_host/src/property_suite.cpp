// The property suite: every call finds its set among the live ones, then reads or writes it.
#include <array>

#include "pqofx/property_set.h"
#include "suites.h"

namespace pqofx::detail {

namespace {

// One template serves the four single setters. PropertyValue picks its alternative from the static
// type of the value, so text has to arrive as const char* to be stored as a string.
template <class Value>
OfxStatus setOne(OfxPropertySetHandle handle, const char* name, int index, Value value) {
    PropertySet* set = PropertySet::fromHandle(handle);
    if (set == nullptr) return kOfxStatErrBadHandle;
    return set->set(name, index, PropertyValue(value));
}

// Writes in rising order, which lets a new property grow from empty: 3 values go to indices 0, 1
// and 2. The first failure stops the loop and the values before it stay written. A longer list
// keeps its tail, so writing 2 values into a list of 4 leaves 4.
template <class Value>
OfxStatus setMany(OfxPropertySetHandle handle, const char* name, int count, const Value* values) {
    if (count < 0 || (count > 0 && values == nullptr)) return kOfxStatErrValue;
    for (int i = 0; i < count; ++i) {
        if (const OfxStatus status = setOne(handle, name, i, values[i]); status != kOfxStatOK) {
            return status;
        }
    }
    // With a count of 0 the loop never looks at the handle, so it is checked here.
    return PropertySet::fromHandle(handle) != nullptr ? kOfxStatOK : kOfxStatErrBadHandle;
}

// Text maps from char* and not const char*, because the suite's getters return text through a
// char**. Whatever is not listed counts as int, so a further type would need its own line.
template <class Value>
constexpr PropertyType typeOf() {
    if constexpr (std::is_same_v<Value, void*>) return PropertyType::kPointer;
    if constexpr (std::is_same_v<Value, char*>) return PropertyType::kString;
    if constexpr (std::is_same_v<Value, double>) return PropertyType::kDouble;
    return PropertyType::kInt;
}

// The output is written only after the set has answered with kOfxStatOK.
template <class Value>
OfxStatus getOne(OfxPropertySetHandle handle, const char* name, int index, Value* out) {
    const PropertySet* set = PropertySet::fromHandle(handle);
    if (set == nullptr) return kOfxStatErrBadHandle;
    if (out == nullptr) return kOfxStatErrValue;
    PropertyValue value;
    const OfxStatus status = set->get(name, index, typeOf<Value>(), value);
    if (status != kOfxStatOK) return status;
    if constexpr (std::is_same_v<Value, char*>) {
        // The host keeps the text; the plug-in may read it until the property changes.
        *out = const_cast<char*>(std::get<const char*>(value));
    } else {
        *out = std::get<Value>(value);
    }
    return kOfxStatOK;
}

// On a failure part way, the earlier elements of the output are already filled. Asking for 4
// values of a list of 3 writes three and returns kOfxStatErrBadIndex.
template <class Value>
OfxStatus getMany(OfxPropertySetHandle handle, const char* name, int count, Value* out) {
    if (count < 0 || (count > 0 && out == nullptr)) return kOfxStatErrValue;
    for (int i = 0; i < count; ++i) {
        if (const OfxStatus status = getOne(handle, name, i, &out[i]); status != kOfxStatOK) {
            return status;
        }
    }
    return PropertySet::fromHandle(handle) != nullptr ? kOfxStatOK : kOfxStatErrBadHandle;
}

// A null name is left to reset, which answers it as an unknown property.
OfxStatus propReset(OfxPropertySetHandle handle, const char* name) {
    PropertySet* set = PropertySet::fromHandle(handle);
    return set == nullptr ? kOfxStatErrBadHandle : set->reset(name);
}

OfxStatus propGetDimension(OfxPropertySetHandle handle, const char* name, int* count) {
    const PropertySet* set = PropertySet::fromHandle(handle);
    if (set == nullptr) return kOfxStatErrBadHandle;
    if (count == nullptr) return kOfxStatErrValue;
    return set->dimension(name, *count);
}

}  // namespace

// Setters are made for const char* and getters for char*, as the suite's signatures demand; both
// reach the same string properties.
const OfxPropertySuiteV1& propertySuite() {
    static const OfxPropertySuiteV1 suite{
        .propSetPointer = setOne<void*>,
        .propSetString = setOne<const char*>,
        .propSetDouble = setOne<double>,
        .propSetInt = setOne<int>,
        .propSetPointerN = [](OfxPropertySetHandle h, const char* n, int c,
                              void* const* v) { return setMany<void*>(h, n, c, v); },
        .propSetStringN = [](OfxPropertySetHandle h, const char* n, int c,
                             const char* const* v) { return setMany<const char*>(h, n, c, v); },
        .propSetDoubleN = setMany<double>,
        .propSetIntN = setMany<int>,
        .propGetPointer = getOne<void*>,
        .propGetString = getOne<char*>,
        .propGetDouble = getOne<double>,
        .propGetInt = getOne<int>,
        .propGetPointerN = getMany<void*>,
        .propGetStringN = getMany<char*>,
        .propGetDoubleN = getMany<double>,
        .propGetIntN = getMany<int>,
        .propReset = propReset,
        .propGetDimension = propGetDimension,
    };
    return suite;
}

}  // namespace pqofx::detail
