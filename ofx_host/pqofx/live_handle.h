// Objects whose addresses go out to the plug-in as handles. Every handle that comes back is
// looked up among the live objects of its kind before it is followed, so that a stale,
// foreign or null handle is answered with kOfxStatErrBadHandle and never dereferenced.
#pragma once

#include <mutex>
#include <shared_mutex>
#include <unordered_set>

namespace pqofx::detail {

// A member of the object whose address it registers, for the object's lifetime.
template <class T>
class LiveHandle {
public:
    explicit LiveHandle(T* object) : object_(object) {
        const std::unique_lock lock(mutex());
        live().insert(object_);
    }
    ~LiveHandle() {
        const std::unique_lock lock(mutex());
        live().erase(object_);
    }
    LiveHandle(const LiveHandle&) = delete;
    LiveHandle& operator=(const LiveHandle&) = delete;

    // The live object of kind T at this address, or null.
    static T* find(const void* handle) {
        if (handle == nullptr) return nullptr;
        const std::shared_lock lock(mutex());
        return live().count(handle) != 0 ? static_cast<T*>(const_cast<void*>(handle)) : nullptr;
    }

private:
    static std::shared_mutex& mutex() {
        static std::shared_mutex instance;
        return instance;
    }
    static std::unordered_set<const void*>& live() {
        static std::unordered_set<const void*> instance;
        return instance;
    }

    const void* object_;
};

}  // namespace pqofx::detail
