// The property suite: the only way to read and write a property set. Each value of a property
// has an index; the N forms move `count` values at once, starting at index 0.
#pragma once

#include "ofx_core.h"

// Goes to the host's fetchSuite together with the version below. The answer is an untyped pointer
// that the caller casts to OfxPropertySuiteV1, so name, version and record must stay matched.
inline constexpr char kOfxPropertySuite[] = "OfxPropertySuite";
inline constexpr int kOfxPropertySuiteVersion1 = 1;

extern "C" {

// The host fills this table and the plug-in calls through it by position, so the order of the
// members is the interface itself. With nothing in it but function pointers, slot n lies n
// pointers from the start: propGetInt, slot 11, is at byte 88 on a 64-bit build.
struct OfxPropertySuiteV1 {
    OfxStatus (*propSetPointer)(OfxPropertySetHandle set, const char* name, int index, void* value);
    OfxStatus (*propSetString)(OfxPropertySetHandle set, const char* name, int index,
                               const char* value);
    OfxStatus (*propSetDouble)(OfxPropertySetHandle set, const char* name, int index, double value);
    OfxStatus (*propSetInt)(OfxPropertySetHandle set, const char* name, int index, int value);
    // The N setters read `count` values from the caller's array, so it must hold at least that
    // many.
    OfxStatus (*propSetPointerN)(OfxPropertySetHandle set, const char* name, int count,
                                 void* const* values);
    OfxStatus (*propSetStringN)(OfxPropertySetHandle set, const char* name, int count,
                                const char* const* values);
    OfxStatus (*propSetDoubleN)(OfxPropertySetHandle set, const char* name, int count,
                                const double* values);
    OfxStatus (*propSetIntN)(OfxPropertySetHandle set, const char* name, int count,
                             const int* values);
    // The getters hand the value back through the last argument and use the return value for the
    // status, so look at the status before using the value.
    OfxStatus (*propGetPointer)(OfxPropertySetHandle set, const char* name, int index,
                                void** value);
    // The string stays the host's, valid until the property changes.
    OfxStatus (*propGetString)(OfxPropertySetHandle set, const char* name, int index, char** value);
    OfxStatus (*propGetDouble)(OfxPropertySetHandle set, const char* name, int index,
                               double* value);
    OfxStatus (*propGetInt)(OfxPropertySetHandle set, const char* name, int index, int* value);
    OfxStatus (*propGetPointerN)(OfxPropertySetHandle set, const char* name, int count,
                                 void** values);
    OfxStatus (*propGetStringN)(OfxPropertySetHandle set, const char* name, int count,
                                char** values);
    OfxStatus (*propGetDoubleN)(OfxPropertySetHandle set, const char* name, int count,
                                double* values);
    OfxStatus (*propGetIntN)(OfxPropertySetHandle set, const char* name, int count, int* values);
    OfxStatus (*propReset)(OfxPropertySetHandle set, const char* name);
    OfxStatus (*propGetDimension)(OfxPropertySetHandle set, const char* name, int* count);
};

}  // extern "C"

// Eighteen slots are the indices 0 to 17. The size check catches a slot added at the end, which
// the index checks would miss; those catch two swapped slots, which leave the size as it was.
PARQUELL_OFX_PIN_SUITE(OfxPropertySuiteV1, 18);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propSetPointer, 0);
// The index is multiplied by the size of a function pointer, so the same line serves 32-bit and
// 64-bit builds: slot 1 is at byte 4 or 8. Only position and size are compared, so a changed
// parameter type still compiles.
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propSetString, 1);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propSetDouble, 2);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propSetInt, 3);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propSetPointerN, 4);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propSetStringN, 5);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propSetDoubleN, 6);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propSetIntN, 7);
// The getters repeat the setters' order eight slots on: propSetPointer is 0 and propGetPointer 8,
// propSetIntN is 7 and propGetIntN 15.
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propGetPointer, 8);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propGetString, 9);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propGetDouble, 10);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propGetInt, 11);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propGetPointerN, 12);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propGetStringN, 13);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propGetDoubleN, 14);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propGetIntN, 15);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propReset, 16);
PARQUELL_OFX_PIN_SLOT(OfxPropertySuiteV1, propGetDimension, 17);
