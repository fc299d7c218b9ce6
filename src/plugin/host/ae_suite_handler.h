// Suite access for one command: each suite is acquired through the host's basic suite on
// first use and cached; every suite acquired is released when the handler ends, under the
// name and version it was acquired with. A missing suite is thrown as PF_Err 516.
#pragma once

#include "ae_suites.h"

class AEGP_SuiteHandler {
public:
    // Throws PF_Err_BAD_CALLBACK_PARAM when the host gives no basic suite.
    explicit AEGP_SuiteHandler(const SPBasicSuite* pica_basicP);
    ~AEGP_SuiteHandler();

    AEGP_SuiteHandler(const AEGP_SuiteHandler&) = delete;
    AEGP_SuiteHandler& operator=(const AEGP_SuiteHandler&) = delete;

    const PF_ParamUtilsSuite2* ParamUtilsSuite2();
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

    const SPBasicSuite* basic_;
    Slot paramUtils_{kPFParamUtilsSuite, kPFParamUtilsSuiteVersion2, nullptr};
    Slot iterate8_{kPFIterate8Suite, kPFIterateSuiteVersion1, nullptr};
    Slot iterate16_{kPFIterate16Suite, kPFIterateSuiteVersion1, nullptr};
    Slot iterateFloat_{kPFIterateFloatSuite, kPFIterateSuiteVersion1, nullptr};
};
