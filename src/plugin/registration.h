// Registration (PluginDataEntryFunction2): the effect introduces itself to the host.
#pragma once

#include "ae_effect.h"

// Calls the host's registration callback once with the effect's identity and returns its
// result; PF_Err_BAD_CALLBACK_PARAM when the host passes no callback.
PF_Err registerEffect(PF_PluginDataPtr inPtr, PF_PluginDataCB2 inPluginDataCallBackPtr);
