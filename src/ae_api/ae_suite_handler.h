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

#include <optional>

#include "acquired_suite.h"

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
    template <typename Suite>
    const Suite* acquire(std::optional<AcquiredSuite<Suite> >& slot, const char* name,
                         A_long version);
    // Defined by the module: throws PF_Err_BAD_CALLBACK_PARAM.
    [[noreturn]] void MissingSuiteError() const;

    const SPBasicSuite* basic_;
    // In reverse, so that they are released in the order 8, 16, float.
    std::optional<AcquiredSuite<PF_iterateFloatSuite1> > iterateFloat_;
    std::optional<AcquiredSuite<PF_iterate16Suite1> > iterate16_;
    std::optional<AcquiredSuite<PF_Iterate8Suite1> > iterate8_;
};

#endif  // PARQUELL_HOST_SDK
