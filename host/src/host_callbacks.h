// The host's callback tables and basic suite, as placed into the records of a command.
#pragma once

#include "ae_smart.h"
#include "ae_suites.h"

namespace pqhost::detail {

// Returned by AcquireSuite for a suite it does not have, and by ReleaseSuite for one that is
// not acquired.
constexpr SPErr kSuiteNotFoundError = -1;

PF_InteractCallbacks interactCallbacks();
PF_UtilCallbacks utilCallbacks();
PF_PreRenderCallbacks preRenderCallbacks();
PF_SmartRenderCallbacks smartRenderCallbacks();
SPBasicSuite basicSuite();

}  // namespace pqhost::detail
