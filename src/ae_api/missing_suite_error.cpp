// What the suite handler does when the host lacks a suite, or gives no basic suite: the
// command ends with PF_Err 516, which the entry point returns to the host.
#include "ae_suite_handler.h"

void AEGP_SuiteHandler::MissingSuiteError() const { throw PF_Err{PF_Err_BAD_CALLBACK_PARAM}; }
