/*
 * Keeps named, typed lists of values, with the defaults they return to, behind a reader-writer
 * lock. The host side defines properties and reads them through getters that throw, while the
 * suite side uses set, get, reset and dimension, which answer with OFX status codes. Both sides
 * work on the same map under the same mutex. A property keeps the type it was made with until
 * define replaces it.
 */
#include "pqofx/property_set.h"

#include <mutex>
#include <stdexcept>
#include <utility>

namespace pqofx {

namespace {

template <class T>
std::size_t sizeOf(const T& values) {
    return std::visit([](const auto& v) { return v.size(); }, values);
}

// The stored form of one value of the suite: strings are copied, the rest kept as they are.
template <class Container, class Value>
void store(Container& values, std::size_t index, Value value) {
    // An index equal to the size appends, so a list grows by one value at a time: with 3 values,
    // index 3 adds a fourth. A larger index must be refused by the caller, because the assignment
    // below does not check it.
    if (index == values.size()) {
        values.emplace_back(value);
    } else {
        values[index] = value;
    }
}

}  // namespace

PropertySet::PropertySet(Additions additions) : additions_(additions) {}

// Whether the copy takes new names is decided by the argument and not by the other set.
PropertySet::PropertySet(const PropertySet& other, Additions additions) : additions_(additions) {
    // The source may be in use on another thread, so it is locked for reading; the new set is not
    // yet visible to others and needs no lock.
    const std::shared_lock lock(other.mutex_);
    properties_ = other.properties_;
}

PropertySet* PropertySet::fromHandle(OfxPropertySetHandle handle) {
    return detail::LiveHandle<PropertySet>::find(handle);
}

// The values are stored twice, as the current list and as the defaults that reset copies back. An
// existing property of this name is replaced whole, even one of another type.
void PropertySet::define(const std::string& name, std::vector<int> values) {
    const std::unique_lock lock(mutex_);
    properties_[name] = {Values(values), Values(values)};
}

void PropertySet::define(const std::string& name, std::vector<double> values) {
    const std::unique_lock lock(mutex_);
    properties_[name] = {Values(values), Values(values)};
}

void PropertySet::define(const std::string& name, std::vector<std::string> values) {
    const std::unique_lock lock(mutex_);
    // Appending to a deque leaves its existing strings where they are, so text pointers handed out
    // by get survive when the list grows. A vector could move the strings and break them.
    const std::deque<std::string> strings(values.begin(), values.end());
    properties_[name] = {Values(strings), Values(strings)};
}

void PropertySet::define(const std::string& name, std::vector<void*> values) {
    const std::unique_lock lock(mutex_);
    properties_[name] = {Values(values), Values(values)};
}

bool PropertySet::has(std::string_view name) const {
    const std::shared_lock lock(mutex_);
    return properties_.find(name) != properties_.end();
}

// Takes no lock, so the caller must hold the mutex, and the reference is good only as long as the
// lock is held. That is why the public getters return by value.
template <class T>
const T& PropertySet::valueAt(std::string_view name, int index) const {
    const auto found = properties_.find(name);
    if (found == properties_.end()) {
        throw std::out_of_range("no property " + std::string(name));
    }
    using Container =
        std::conditional_t<std::is_same_v<T, std::string>, std::deque<T>, std::vector<T>>;
    // No conversion takes place: asking for a double where ints are stored throws.
    const auto* values = std::get_if<Container>(&found->second.values);
    if (values == nullptr) {
        throw std::out_of_range("property " + std::string(name) + " is of another type");
    }
    if (index < 0 || static_cast<std::size_t>(index) >= values->size()) {
        throw std::out_of_range("property " + std::string(name) + " has no value " +
                                std::to_string(index));
    }
    return (*values)[static_cast<std::size_t>(index)];
}

int PropertySet::getInt(std::string_view name, int index) const {
    const std::shared_lock lock(mutex_);
    return valueAt<int>(name, index);
}

double PropertySet::getDouble(std::string_view name, int index) const {
    const std::shared_lock lock(mutex_);
    return valueAt<double>(name, index);
}

std::string PropertySet::getString(std::string_view name, int index) const {
    const std::shared_lock lock(mutex_);
    return valueAt<std::string>(name, index);
}

void* PropertySet::getPointer(std::string_view name, int index) const {
    const std::shared_lock lock(mutex_);
    return valueAt<void*>(name, index);
}

// Gives 0 both for an unknown name and for an empty property; the overload that returns a status
// tells the two apart.
int PropertySet::dimension(std::string_view name) const {
    const std::shared_lock lock(mutex_);
    const auto found = properties_.find(name);
    return found == properties_.end() ? 0 : static_cast<int>(sizeOf(found->second.values));
}

OfxStatus PropertySet::set(const char* name, int index, PropertyValue value) {
    if (name == nullptr) return kOfxStatErrUnknown;
    if (index < 0) return kOfxStatErrBadIndex;
    const std::unique_lock lock(mutex_);
    auto found = properties_.find(std::string_view(name));
    if (found == properties_.end()) {
        // A closed set takes new values for the names it has but no new names.
        if (additions_ == Additions::kClosed) return kOfxStatErrUnknown;
        // A new property has to start at its first value, since lists may not have gaps.
        if (index != 0) return kOfxStatErrBadIndex;
        Values empty;
        // The casts between index and PropertyType rely on PropertyType, PropertyValue and Values
        // listing their types in the same order. Changing one order alone would pick the wrong
        // container.
        switch (static_cast<PropertyType>(value.index())) {
            case PropertyType::kPointer: empty = std::vector<void*>{}; break;
            case PropertyType::kString: empty = std::deque<std::string>{}; break;
            case PropertyType::kDouble: empty = std::vector<double>{}; break;
            case PropertyType::kInt: empty = std::vector<int>{}; break;
        }
        // A property added this way has empty defaults, so a later reset leaves it with no values.
        found = properties_.emplace(name, Property{empty, empty}).first;
    }
    Values& values = found->second.values;
    // Checked before the std::get calls below, which would throw on a mismatch instead of
    // returning a status.
    if (values.index() != value.index()) return kOfxStatErrValue;
    // The comparison lets an index equal to the size through, because store appends there.
    if (static_cast<std::size_t>(index) > sizeOf(values)) return kOfxStatErrBadIndex;
    const auto at = static_cast<std::size_t>(index);
    switch (static_cast<PropertyType>(value.index())) {
        case PropertyType::kPointer:
            store(std::get<std::vector<void*>>(values), at, std::get<void*>(value));
            break;
        case PropertyType::kString: {
            const char* text = std::get<const char*>(value);
            if (text == nullptr) return kOfxStatErrValue;
            store(std::get<std::deque<std::string>>(values), at, std::string(text));
            break;
        }
        case PropertyType::kDouble:
            store(std::get<std::vector<double>>(values), at, std::get<double>(value));
            break;
        case PropertyType::kInt:
            store(std::get<std::vector<int>>(values), at, std::get<int>(value));
            break;
    }
    return kOfxStatOK;
}

OfxStatus PropertySet::get(const char* name, int index, PropertyType type,
                           PropertyValue& value) const {
    if (name == nullptr) return kOfxStatErrUnknown;
    const std::shared_lock lock(mutex_);
    const auto found = properties_.find(std::string_view(name));
    if (found == properties_.end()) return kOfxStatErrUnknown;
    const Values& values = found->second.values;
    // The caller names the type it expects, and a mismatch is an error and not a conversion.
    if (values.index() != static_cast<std::size_t>(type)) return kOfxStatErrValue;
    if (index < 0 || static_cast<std::size_t>(index) >= sizeOf(values)) {
        return kOfxStatErrBadIndex;
    }
    const auto at = static_cast<std::size_t>(index);
    switch (type) {
        case PropertyType::kPointer: value = std::get<std::vector<void*>>(values)[at]; break;
        case PropertyType::kString:
            // This points into the stored string, and stays usable after the lock is released
            // until that value is written, reset or redefined.
            value = std::get<std::deque<std::string>>(values)[at].c_str();
            break;
        case PropertyType::kDouble: value = std::get<std::vector<double>>(values)[at]; break;
        case PropertyType::kInt: value = std::get<std::vector<int>>(values)[at]; break;
    }
    return kOfxStatOK;
}

OfxStatus PropertySet::reset(const char* name) {
    if (name == nullptr) return kOfxStatErrUnknown;
    const std::unique_lock lock(mutex_);
    const auto found = properties_.find(std::string_view(name));
    if (found == properties_.end()) return kOfxStatErrUnknown;
    // Brings back the number of values as well as the values: a list defined with 2 and grown to 5
    // has 2 again.
    found->second.values = found->second.defaults;
    return kOfxStatOK;
}

OfxStatus PropertySet::dimension(const char* name, int& count) const {
    if (name == nullptr) return kOfxStatErrUnknown;
    const std::shared_lock lock(mutex_);
    const auto found = properties_.find(std::string_view(name));
    if (found == properties_.end()) return kOfxStatErrUnknown;
    count = static_cast<int>(sizeOf(found->second.values));
    return kOfxStatOK;
}

}  // namespace pqofx
