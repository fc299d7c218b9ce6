// Suite access for one command: each suite is acquired through the host's basic suite on
// first use and cached; every suite acquired is released when the handler ends, under the
// name and version it was acquired with. A missing suite is reported by MissingSuiteError,
// which throws PF_Err 516. A build against the host's SDK takes the SDK's handler instead,
// which has the same accessors and calls the same MissingSuiteError.
#pragma once

#include "ae_suites.h"

#if defined(PARQUELL_HOST_SDK)
#include <AEGP_SuiteHandler.h>
#else

class AEGP_SuiteHandler {
public:
    // Reports a missing suite when the host gives no basic suite.
    explicit AEGP_SuiteHandler(const SPBasicSuite* pica_basicP);
    ~AEGP_SuiteHandler();

    AEGP_SuiteHandler(const AEGP_SuiteHandler&) = delete;
    AEGP_SuiteHandler& operator=(const AEGP_SuiteHandler&) = delete;

    const PF_Iterate8Suite1* Iterate8Suite1();
    const PF_iterate16Suite1* Iterate16Suite1();
    const PF_iterateFloatSuite1* IterateFloatSuite1();

private:
    struct Slot {
        const char* name;
        A_long version;
        const void* suite;
    };
    const void* acquire(Slot& slot);
    // Defined by the module: throws PF_Err_BAD_CALLBACK_PARAM.
    [[noreturn]] void MissingSuiteError() const;

    const SPBasicSuite* basic_;
    Slot iterate8_{kPFIterate8Suite, kPFIterate8SuiteVersion1, nullptr};
    Slot iterate16_{kPFIterate16Suite, kPFIterate16SuiteVersion1, nullptr};
    Slot iterateFloat_{kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1, nullptr};
};

#endif  // PARQUELL_HOST_SDK
