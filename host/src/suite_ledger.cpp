/*
 * Counts how often suites were acquired, refused and released, with one entry for each pair of
 * name and version. Entries sit in a vector searched from the front and are added at the first
 * record of a pair. The public methods take the mutex themselves, while the helpers `entry` and
 * `find` expect it to be held. Work on two ledgers copies the other's entries first, so one thread
 * never holds both locks.
 */
#include "pqhost/suite_ledger.h"

#include <algorithm>

namespace pqhost {

// The entries are copied under the other ledger's lock; the new ledger gets a mutex of its own, as
// a mutex can't be copied.
SuiteLedger::SuiteLedger(const SuiteLedger& other) : entries_(other.entries()) {}

SuiteLedger& SuiteLedger::operator=(const SuiteLedger& other) {
    if (this != &other) {
        // Copied before locking this ledger. With both locks held at once, a = b and b = a on two
        // threads could deadlock.
        std::vector<Entry> copy = other.entries();
        const std::lock_guard lock(mutex_);
        entries_ = std::move(copy);
    }
    return *this;
}

// Finds the entry or adds one with zero counts. Call with mutex_ held, and don't keep the
// reference past the next call: adding an entry may move the vector's storage.
SuiteLedger::Entry& SuiteLedger::entry(std::string_view name, A_long version) {
    for (Entry& e : entries_) {
        if (e.name == name && e.version == version) {
            return e;
        }
    }
    Entry added;
    added.name = std::string(name);
    added.version = version;
    return entries_.emplace_back(std::move(added));
}

// Unlike entry(), adds nothing, so asking about an unknown pair leaves the ledger unchanged and
// the getters answer 0. The pointer is good only while mutex_ stays held.
const SuiteLedger::Entry* SuiteLedger::find(std::string_view name, A_long version) const {
    for (const Entry& e : entries_) {
        if (e.name == name && e.version == version) {
            return &e;
        }
    }
    return nullptr;
}

void SuiteLedger::recordAcquire(std::string_view name, A_long version) {
    const std::lock_guard lock(mutex_);
    ++entry(name, version).acquired;
}

void SuiteLedger::recordRefusal(std::string_view name, A_long version) {
    const std::lock_guard lock(mutex_);
    ++entry(name, version).refused;
}

void SuiteLedger::recordRelease(std::string_view name, A_long version) {
    const std::lock_guard lock(mutex_);
    ++entry(name, version).released;
}

void SuiteLedger::merge(const SuiteLedger& other) {
    // The copy also makes merging a ledger into itself work: the mutex isn't locked twice, and
    // each count doubles.
    const std::vector<Entry> added = other.entries();
    const std::lock_guard lock(mutex_);
    for (const Entry& e : added) {
        Entry& mine = entry(e.name, e.version);
        mine.acquired += e.acquired;
        mine.released += e.released;
        mine.refused += e.refused;
    }
}

long SuiteLedger::acquired(std::string_view name, A_long version) const {
    const std::lock_guard lock(mutex_);
    const Entry* e = find(name, version);
    return e != nullptr ? e->acquired : 0;
}

long SuiteLedger::released(std::string_view name, A_long version) const {
    const std::lock_guard lock(mutex_);
    const Entry* e = find(name, version);
    return e != nullptr ? e->released : 0;
}

long SuiteLedger::refused(std::string_view name, A_long version) const {
    const std::lock_guard lock(mutex_);
    const Entry* e = find(name, version);
    return e != nullptr ? e->refused : 0;
}

long SuiteLedger::totalAcquired() const {
    const std::lock_guard lock(mutex_);
    long total = 0;
    for (const Entry& e : entries_) {
        total += e.acquired;
    }
    return total;
}

long SuiteLedger::outstanding() const {
    const std::lock_guard lock(mutex_);
    long total = 0;
    for (const Entry& e : entries_) {
        // Clamped per entry, so that surplus releases of one suite can't hide another's missing
        // ones. Acquired 3 and released 1, next to acquired 1 and released 2, gives 2 + 0 = 2, not
        // 1.
        total += std::max(0L, e.acquired - e.released);
    }
    return total;
}

long SuiteLedger::unmatchedReleases() const {
    const std::lock_guard lock(mutex_);
    long total = 0;
    for (const Entry& e : entries_) {
        // The mirror of outstanding(): the same two entries give 0 + 1 = 1 here.
        total += std::max(0L, e.released - e.acquired);
    }
    return total;
}

std::vector<SuiteLedger::Entry> SuiteLedger::entries() const {
    const std::lock_guard lock(mutex_);
    return entries_;
}

}  // namespace pqhost
