// The parameter API, our own declarations: parameter types, their properties and the
// parameter suite. Values pass through the suite's variadic calls as the type asks: int for
// integer and choice parameters, double for double ones, and pointers to them when reading.
#pragma once

#include "ofx_core.h"

// Names the kinds of parameter and their properties, and lays out the host's functions that
// define, read, write and animate them. An effect defines parameters on its descriptor's set and
// fills in the property set it gets back; on an instance it finds each by name and passes values
// through the handle. The image effect suite's getParamSet gives the set that both steps start
// from. The pins at the end tie each function to its slot.
inline constexpr char kOfxParameterSuite[] = "OfxParameterSuite";
inline constexpr int kOfxParameterSuiteVersion1 = 1;

// Parameter types.
inline constexpr char kOfxParamTypeInteger[] = "OfxParamTypeInteger";
inline constexpr char kOfxParamTypeDouble[] = "OfxParamTypeDouble";
// Its value passes as an int, 0 or 1, so reading needs an int and not a one-byte bool.
inline constexpr char kOfxParamTypeBoolean[] = "OfxParamTypeBoolean";
inline constexpr char kOfxParamTypeChoice[] = "OfxParamTypeChoice";
inline constexpr char kOfxParamTypeRGBA[] = "OfxParamTypeRGBA";
inline constexpr char kOfxParamTypeRGB[] = "OfxParamTypeRGB";
// Passes two doubles in each call, or two pointers when reading; the 3D types pass three, RGB
// three and RGBA four.
inline constexpr char kOfxParamTypeDouble2D[] = "OfxParamTypeDouble2D";
inline constexpr char kOfxParamTypeInteger2D[] = "OfxParamTypeInteger2D";
inline constexpr char kOfxParamTypeDouble3D[] = "OfxParamTypeDouble3D";
inline constexpr char kOfxParamTypeInteger3D[] = "OfxParamTypeInteger3D";
inline constexpr char kOfxParamTypeString[] = "OfxParamTypeString";
inline constexpr char kOfxParamTypeCustom[] = "OfxParamTypeCustom";
// Groups, pages and push buttons carry no value to get or set; the first two arrange other
// parameters and the last only reports a press.
inline constexpr char kOfxParamTypeGroup[] = "OfxParamTypeGroup";
inline constexpr char kOfxParamTypePage[] = "OfxParamTypePage";
inline constexpr char kOfxParamTypePushButton[] = "OfxParamTypePushButton";

// How a host shows and treats a double parameter (kOfxParamPropDoubleType).
inline constexpr char kOfxParamDoubleTypePlain[] = "OfxParamDoubleTypePlain";
inline constexpr char kOfxParamDoubleTypeScale[] = "OfxParamDoubleTypeScale";

// Properties of parameters.
inline constexpr char kOfxParamPropType[] = "OfxParamPropType";
inline constexpr char kOfxParamPropAnimates[] = "OfxParamPropAnimates";
inline constexpr char kOfxParamPropIsAnimating[] = "OfxParamPropIsAnimating";
// This is the standard's own spelling. The host finds the property by its text, so the spelling
// has to stay.
inline constexpr char kOfxParamPropPersistant[] = "OfxParamPropPersistant";
inline constexpr char kOfxParamPropEvaluateOnChange[] = "OfxParamPropEvaluateOnChange";
inline constexpr char kOfxParamPropSecret[] = "OfxParamPropSecret";
inline constexpr char kOfxParamPropScriptName[] = "OfxParamPropScriptName";
inline constexpr char kOfxParamPropHint[] = "OfxParamPropHint";
inline constexpr char kOfxParamPropDefault[] = "OfxParamPropDefault";
inline constexpr char kOfxParamPropDoubleType[] = "OfxParamPropDoubleType";
// Holds the name of the group parameter that this one sits in.
inline constexpr char kOfxParamPropParent[] = "OfxParamPropParent";
inline constexpr char kOfxParamPropEnabled[] = "OfxParamPropEnabled";
// An indexed property with one string for each option. The parameter's value is the index, so the
// option at index 0 has the value 0, and changing the order changes what stored values mean.
inline constexpr char kOfxParamPropChoiceOption[] = "OfxParamPropChoiceOption";
inline constexpr char kOfxParamPropMin[] = "OfxParamPropMin";
inline constexpr char kOfxParamPropMax[] = "OfxParamPropMax";
// The display pair sets the span of the slider, while Min and Max above limit the value itself.
inline constexpr char kOfxParamPropDisplayMin[] = "OfxParamPropDisplayMin";
inline constexpr char kOfxParamPropDisplayMax[] = "OfxParamPropDisplayMax";
inline constexpr char kOfxParamPropIncrement[] = "OfxParamPropIncrement";
inline constexpr char kOfxParamPropDigits[] = "OfxParamPropDigits";

extern "C" {

// A parameter set (of a descriptor or an instance) and one of its parameters.
struct OfxParamSetStruct;
using OfxParamSetHandle = OfxParamSetStruct*;
struct OfxParamStruct;
using OfxParamHandle = OfxParamStruct*;

// Called by position like the other suites, so members keep their order. The variadic ones give
// the compiler no types to check: what is passed must fit the parameter's type exactly.
struct OfxParameterSuiteV1 {
    OfxStatus (*paramDefine)(OfxParamSetHandle params, const char* type, const char* name,
                             OfxPropertySetHandle* properties);
    OfxStatus (*paramGetHandle)(OfxParamSetHandle params, const char* name, OfxParamHandle* param,
                                OfxPropertySetHandle* properties);
    OfxStatus (*paramSetGetPropertySet)(OfxParamSetHandle params, OfxPropertySetHandle* properties);
    OfxStatus (*paramGetPropertySet)(OfxParamHandle param, OfxPropertySetHandle* properties);
    // Takes one pointer for each component. A pointer to int for a double parameter would have 8
    // bytes written over 4.
    OfxStatus (*paramGetValue)(OfxParamHandle param, ...);
    OfxStatus (*paramGetValueAtTime)(OfxParamHandle param, OfxTime time, ...);
    OfxStatus (*paramGetDerivative)(OfxParamHandle param, OfxTime time, ...);
    OfxStatus (*paramGetIntegral)(OfxParamHandle param, OfxTime from, OfxTime to, ...);
    // Nothing after the handle is converted. For a double parameter pass 1.0, since a plain 1 goes
    // as an int and is read as a double.
    OfxStatus (*paramSetValue)(OfxParamHandle param, ...);
    OfxStatus (*paramSetValueAtTime)(OfxParamHandle param, OfxTime time, ...);
    OfxStatus (*paramGetNumKeys)(OfxParamHandle param, unsigned int* count);
    OfxStatus (*paramGetKeyTime)(OfxParamHandle param, unsigned int key, OfxTime* time);
    // The direction picks the key: negative for the one before the time, 0 for one at it, positive
    // for the one after. The index comes back as a signed int, though paramGetKeyTime takes it
    // unsigned.
    OfxStatus (*paramGetKeyIndex)(OfxParamHandle param, OfxTime time, int direction, int* key);
    OfxStatus (*paramDeleteKey)(OfxParamHandle param, OfxTime time);
    OfxStatus (*paramDeleteAllKeys)(OfxParamHandle param);
    OfxStatus (*paramCopy)(OfxParamHandle to, OfxParamHandle from, OfxTime offset,
                           const OfxRangeD* frames);
    // Pairs with paramEditEnd; the changes set between the two form one undo step, labelled with
    // the name.
    OfxStatus (*paramEditBegin)(OfxParamSetHandle params, const char* name);
    OfxStatus (*paramEditEnd)(OfxParamSetHandle params);
};

}  // extern "C"

// Eighteen pointers, slots 0 to 17, which at 8 bytes each make 144 bytes.
PARQUELL_OFX_PIN_SUITE(OfxParameterSuiteV1, 18);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramDefine, 0);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramGetHandle, 1);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramSetGetPropertySet, 2);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramGetPropertySet, 3);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramGetValue, 4);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramGetValueAtTime, 5);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramGetDerivative, 6);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramGetIntegral, 7);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramSetValue, 8);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramSetValueAtTime, 9);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramGetNumKeys, 10);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramGetKeyTime, 11);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramGetKeyIndex, 12);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramDeleteKey, 13);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramDeleteAllKeys, 14);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramCopy, 15);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramEditBegin, 16);
PARQUELL_OFX_PIN_SLOT(OfxParameterSuiteV1, paramEditEnd, 17);
