// A property set as the host keeps it: named properties of one type each (pointer, string,
// double or int) and any number of values. The property suite reaches it through its handle;
// the host and the tests read and write it directly.
#pragma once

#include <deque>
#include <map>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ofx_core.h"
#include "pqofx/live_handle.h"

namespace pqofx {

enum class PropertyType { kPointer, kString, kDouble, kInt };

// What the suite hands in or out for one value.
using PropertyValue = std::variant<void*, const char*, double, int>;

class PropertySet {
public:
    // Whether the plug-in may add properties of its own by setting them (the descriptors it
    // fills), or only change those the host defined (instances, clips, images).
    enum class Additions { kOpen, kClosed };

    explicit PropertySet(Additions additions = Additions::kOpen);
    // The values of `other`, under a handle of its own; the copy lets the plug-in add
    // properties as `additions` says.
    PropertySet(const PropertySet& other, Additions additions);
    PropertySet(const PropertySet& other) : PropertySet(other, other.additions_) {}
    PropertySet& operator=(const PropertySet&) = delete;

    OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
    // The live set behind a handle, or null.
    static PropertySet* fromHandle(OfxPropertySetHandle handle);

    // Host side. define replaces the property (values and what reset returns to).
    void define(const std::string& name, std::vector<int> values);
    void define(const std::string& name, std::vector<double> values);
    void define(const std::string& name, std::vector<std::string> values);
    void define(const std::string& name, std::vector<void*> values);
    bool has(std::string_view name) const;
    // Throw std::out_of_range for a property that is missing, of another type or too short.
    int getInt(std::string_view name, int index = 0) const;
    double getDouble(std::string_view name, int index = 0) const;
    std::string getString(std::string_view name, int index = 0) const;
    void* getPointer(std::string_view name, int index = 0) const;
    int dimension(std::string_view name) const;  // 0 when missing

    // Suite side, with the standard's status codes: kOfxStatErrUnknown for a property that
    // does not exist (or that a closed set does not let the plug-in add), kOfxStatErrValue
    // for a value of another type, kOfxStatErrBadIndex for an index outside the values (a
    // set may append at the index just past the last).
    OfxStatus set(const char* name, int index, PropertyValue value);
    OfxStatus get(const char* name, int index, PropertyType type, PropertyValue& value) const;
    OfxStatus reset(const char* name);
    OfxStatus dimension(const char* name, int& count) const;

private:
    using Values = std::variant<std::vector<void*>, std::deque<std::string>, std::vector<double>,
                                std::vector<int>>;
    struct Property {
        Values values;
        Values defaults;
    };
    template <class T>
    const T& valueAt(std::string_view name, int index) const;

    Additions additions_;
    mutable std::shared_mutex mutex_;
    std::map<std::string, Property, std::less<>> properties_;
    detail::LiveHandle<PropertySet> live_{this};
};

}  // namespace pqofx
