// Counts every suite acquired and released, by name and version, so that a test can assert
// that nothing stays acquired after a command.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ae_effect.h"

namespace pqhost {

// Thread-safe. A suite counts as acquired only when the host handed one out (a non-null
// suite, even together with an error); refused acquisitions are counted apart.
class SuiteLedger {
public:
    struct Entry {
        std::string name;
        A_long version = 0;
        long acquired = 0;
        long released = 0;
        long refused = 0;  // AcquireSuite handed out no suite
    };

    SuiteLedger() = default;
    SuiteLedger(const SuiteLedger& other);
    SuiteLedger& operator=(const SuiteLedger& other);

    void recordAcquire(std::string_view name, A_long version);
    void recordRefusal(std::string_view name, A_long version);
    void recordRelease(std::string_view name, A_long version);
    // Adds every count of `other` to this ledger.
    void merge(const SuiteLedger& other);

    long acquired(std::string_view name, A_long version) const;
    long released(std::string_view name, A_long version) const;
    long refused(std::string_view name, A_long version) const;
    long totalAcquired() const;
    // Acquisitions not yet released, summed over every (name, version).
    long outstanding() const;
    // Releases of a (name, version) beyond its acquisitions, summed.
    long unmatchedReleases() const;
    std::vector<Entry> entries() const;

private:
    Entry& entry(std::string_view name, A_long version);  // caller holds mutex_
    const Entry* find(std::string_view name, A_long version) const;

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace pqhost
