// A suite taken from the host's basic suite for one scope: the one home of the rule that what
// the host hands out goes back when the scope ends, under the name and version it was acquired
// with, also when the host reported an error yet handed a suite out. Our suite handler keeps
// its suites in these; the suites that the handler does not offer are taken with one directly.
// Our own helper: a build on the host's SDK has it too.
#pragma once

#include "ae_suites.h"

template <typename Suite>
class AcquiredSuite {
public:
    AcquiredSuite(const SPBasicSuite& basic, const char* name, A_long version)
        : basic_(basic), name_(name), version_(version) {
        acquired_ = basic_.AcquireSuite(name_, version_, &suite_) == kSPNoError;
    }
    ~AcquiredSuite() {
        if (suite_ != nullptr) basic_.ReleaseSuite(name_, version_);
    }

    AcquiredSuite(const AcquiredSuite&) = delete;
    AcquiredSuite& operator=(const AcquiredSuite&) = delete;

    // Null when the host has no such suite or reported an error.
    const Suite* get() const { return acquired_ ? static_cast<const Suite*>(suite_) : nullptr; }

private:
    const SPBasicSuite& basic_;
    const char* name_;
    A_long version_;
    const void* suite_ = nullptr;
    bool acquired_ = false;
};
