// The basic suite: AcquireSuite and ReleaseSuite over the host's five suites, with the
// command's ledger and suite faults. It has no context argument: it serves the current
// command of the calling thread.
#include <cstring>
#include <string_view>

#include "callback_guard.h"
#include "command_state.h"
#include "host_callbacks.h"
#include "host_suites.h"

namespace pqhost::detail {

namespace {

// One row of the lookup table: the name and version an effect must ask for, and the suite handed
// out for them.
struct SuiteTable {
    const char* name;
    A_long version;
    const void* suite;
};

// Scans the table for an exact match of both name and version. A known name with another version
// gives null, which acquireSuite treats as a missing suite.
const void* findSuite(std::string_view name, A_long version) {
    static const SuiteTable kSuites[] = {
        {kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1, &kParamUtilsSuite},
        {kPFWorldSuite, kPFWorldSuiteVersion2, &kWorldSuite},
        {kPFIterate8Suite, kPFIterate8SuiteVersion1, &kIterate8Suite},
        {kPFIterate16Suite, kPFIterate16SuiteVersion1, &kIterate16Suite},
        {kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1, &kIterateFloatSuite},
    };
    for (const SuiteTable& table : kSuites) {
        if (name == table.name && version == table.version) {
            return table.suite;
        }
    }
    return nullptr;
}

// Faults are keyed by suite name alone, so one applies whatever version the effect asks for.
SuiteFault faultFor(const CommandState& state, std::string_view name) {
    const auto& faults = state.faults().suites;
    const auto found = faults.find(name);
    return found != faults.end() ? found->second : SuiteFault::kNone;
}

SPErr acquireSuite(const char* name, A_long version, const void** suite) {
    return guarded([&]() -> SPErr {
        CommandState* state = currentCommand();
        if (state == nullptr || name == nullptr || suite == nullptr) {
            return kSuiteNotFoundError;
        }
        SuiteLedger& ledger = state->log.suites;
        *suite = nullptr;
        // From here the caller's pointer is null, and only the cases that hand out a suite fill it
        // again.
        const void* table = findSuite(name, version);
        // A suite the host does not have counts as missing whatever fault is set for its name, so
        // the cases that hand out `table` never see it null.
        const SuiteFault fault = table != nullptr ? faultFor(*state, name) : SuiteFault::kMissing;
        switch (fault) {
            case SuiteFault::kNone:
                *suite = table;
                ledger.recordAcquire(name, version);
                return kSPNoError;
            case SuiteFault::kMissing:
                ledger.recordRefusal(name, version);
                return kSuiteNotFoundError;
            // Reports success while the pointer stays null. The ledger goes by what was handed
            // out, so this is a refusal.
            case SuiteFault::kNullSuite: ledger.recordRefusal(name, version); return kSPNoError;
            // The effect gets a usable suite together with an error. It counts as acquired, so it
            // stays outstanding until released.
            case SuiteFault::kErrorWithSuite:
                *suite = table;
                ledger.recordAcquire(name, version);
                return kSuiteNotFoundError;
        }
        return kSuiteNotFoundError;
    });
}

SPErr releaseSuite(const char* name, A_long version) {
    return guarded([&]() -> SPErr {
        CommandState* state = currentCommand();
        if (state == nullptr || name == nullptr) {
            return kSuiteNotFoundError;
        }
        SuiteLedger& ledger = state->log.suites;
        // Must be read before the release is recorded: with 1 acquired and 0 released the suite is
        // held, but afterwards the counts would be 1 and 1. An unmatched release is still
        // recorded, so that the ledger can report it.
        const bool held = ledger.acquired(name, version) > ledger.released(name, version);
        ledger.recordRelease(name, version);
        return held ? kSPNoError : kSuiteNotFoundError;
    });
}

}  // namespace

SPBasicSuite basicSuite() {
    return SPBasicSuite{.AcquireSuite = &acquireSuite, .ReleaseSuite = &releaseSuite};
}

}  // namespace pqhost::detail
