// The suites that AcquireSuite hands out. Their tables are constant; every entry finds the
// command it serves through the calling thread's current command.
#pragma once

#include "ae_suites.h"

namespace pqhost::detail {

extern const PF_ParamUtilsSuite1 kParamUtilsSuite;
extern const PF_WorldSuite2 kWorldSuite;
extern const PF_Iterate8Suite1 kIterate8Suite;
extern const PF_iterate16Suite1 kIterate16Suite;
extern const PF_iterateFloatSuite1 kIterateFloatSuite;

}  // namespace pqhost::detail
