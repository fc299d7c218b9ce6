// The module's two exports, with C linkage under their plain names. On Windows the export
// definitions (Parquell.def) export them by name and ordinal; elsewhere they are the only
// symbols of default visibility.
#pragma once

#include "ae_effect.h"

#if defined(_WIN32)
#define PARQUELL_EXPORT
#else
#define PARQUELL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// Every host command.
PARQUELL_EXPORT PF_Err MainEntry(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                 PF_ParamDef* params[], PF_LayerDef* output, void* extra);

// Registration; only the handle and the callback are used.
PARQUELL_EXPORT PF_Err PluginDataEntryFunction2(PF_PluginDataPtr inPtr,
                                                PF_PluginDataCB2 inPluginDataCallBackPtr,
                                                SPBasicSuite* inSPBasicSuitePtr,
                                                const char* inHostName, const char* inHostVersion);
}
