// The parameter suite for the kinds of parameter our host keeps: integer, choice and boolean
// (an int), double, and the kinds without a value (group, page, push button). Values do not
// animate: every time gives the value, and keys are never made.
#include <cstdarg>
#include <string>
#include <utility>

#include "pqofx/effect.h"
#include "suites.h"

namespace pqofx::detail {

namespace {

// The gate for paramDefine: a type string outside this list is refused before the set is touched.
// A kind added here also needs branches in readValue and writeValue, unless its value is an int or
// a double or it carries none.
bool isKnownType(const std::string& type) {
    return type == kOfxParamTypeInteger || type == kOfxParamTypeChoice ||
           type == kOfxParamTypeBoolean || type == kOfxParamTypeDouble ||
           type == kOfxParamTypeGroup || type == kOfxParamTypePage ||
           type == kOfxParamTypePushButton;
}

// The checks run from the handle to the strings to the type, so a dead handle is reported ahead of
// a bad argument. The props pointer is optional: a plug-in that passes null still gets its
// parameter.
OfxStatus paramDefine(OfxParamSetHandle handle, const char* type, const char* name,
                      OfxPropertySetHandle* props) {
    ParamSet* set = ParamSet::fromHandle(handle);
    if (set == nullptr) return kOfxStatErrBadHandle;
    if (type == nullptr || name == nullptr) return kOfxStatErrValue;
    if (!isKnownType(type)) return kOfxStatErrUnsupported;
    // A null from define is taken to mean that the set already has a parameter of this name.
    Param* param = set->define(type, name);
    if (param == nullptr) return kOfxStatErrExists;
    if (props != nullptr) *props = param->properties().handle();
    return kOfxStatOK;
}

// Finds a parameter by name. The param pointer is required and props is optional; neither is
// written to when a check fails.
OfxStatus paramGetHandle(OfxParamSetHandle handle, const char* name, OfxParamHandle* param,
                         OfxPropertySetHandle* props) {
    ParamSet* set = ParamSet::fromHandle(handle);
    if (set == nullptr) return kOfxStatErrBadHandle;
    if (name == nullptr || param == nullptr) return kOfxStatErrValue;
    Param* found = set->find(name);
    if (found == nullptr) return kOfxStatErrUnknown;
    *param = found->handle();
    if (props != nullptr) *props = found->properties().handle();
    return kOfxStatOK;
}

// Here props is the sole result, so null is an error, unlike in paramDefine and paramGetHandle.
OfxStatus paramSetGetPropertySet(OfxParamSetHandle handle, OfxPropertySetHandle* props) {
    ParamSet* set = ParamSet::fromHandle(handle);
    if (set == nullptr) return kOfxStatErrBadHandle;
    if (props == nullptr) return kOfxStatErrValue;
    *props = set->properties().handle();
    return kOfxStatOK;
}

OfxStatus paramGetPropertySet(OfxParamHandle handle, OfxPropertySetHandle* props) {
    Param* param = Param::fromHandle(handle);
    if (param == nullptr) return kOfxStatErrBadHandle;
    if (props == nullptr) return kOfxStatErrValue;
    *props = param->properties().handle();
    return kOfxStatOK;
}

// Writes the value through the pointer that the variadic arguments carry for its kind.
OfxStatus readValue(const Param& param, std::va_list args) {
    // The pointers that get_if returns point into this local, so it must outlive them; calling
    // get_if on a temporary would leave them dangling.
    const ParamValue value = param.value();
    // The stored alternative decides which pointer type is pulled from the arguments. va_arg
    // cannot check what the caller passed, so a choice or a boolean must be read through an int*,
    // just as an integer is.
    if (const int* number = std::get_if<int>(&value)) {
        int* out = va_arg(args, int*);
        if (out == nullptr) return kOfxStatErrValue;
        *out = *number;
    } else if (const double* real = std::get_if<double>(&value)) {
        double* out = va_arg(args, double*);
        if (out == nullptr) return kOfxStatErrValue;
        *out = *real;
    } else {
        // Kinds without a value end here before any argument is pulled.
        return kOfxStatErrUnsupported;
    }
    return kOfxStatOK;
}

// Takes the value that the variadic arguments carry for the parameter's kind, within its
// range (a value outside it is kOfxStatErrValue, as a host that keeps the range refuses it).
OfxStatus writeValue(Param& param, std::va_list args) {
    // Read just to learn which alternative the parameter holds; the old value itself plays no
    // part.
    const ParamValue current = param.value();
    if (std::holds_alternative<int>(current)) {
        const int value = va_arg(args, int);
        // The range applies when a minimum is defined, and the maximum must then be defined too,
        // because getInt throws std::out_of_range for a property that is not there. Both ends are
        // included: with 0 and 10, the values 0 and 10 are stored, while 11 returns
        // kOfxStatErrValue and the old value stays.
        if (param.properties().has(kOfxParamPropMin) &&
            (value < param.properties().getInt(kOfxParamPropMin) ||
             value > param.properties().getInt(kOfxParamPropMax))) {
            return kOfxStatErrValue;
        }
        param.setValue(value);
    } else if (std::holds_alternative<double>(current)) {
        // A float passed through an ellipsis is promoted to double, so double is the one type to
        // ask for here.
        param.setValue(va_arg(args, double));
    } else {
        return kOfxStatErrUnsupported;
    }
    return kOfxStatOK;
}

// va_start and va_end must stand in the same function, so the variadic entry points bracket the
// list themselves and share readValue or writeValue for the work. The handle is checked first, so
// that the early return has no list to end.
OfxStatus paramGetValue(OfxParamHandle handle, ...) {
    const Param* param = Param::fromHandle(handle);
    if (param == nullptr) return kOfxStatErrBadHandle;
    std::va_list args;
    va_start(args, handle);
    const OfxStatus status = readValue(*param, args);
    va_end(args);
    return status;
}

// The time serves va_start as the last named parameter and has no effect on the result.
OfxStatus paramGetValueAtTime(OfxParamHandle handle, OfxTime time, ...) {
    const Param* param = Param::fromHandle(handle);
    if (param == nullptr) return kOfxStatErrBadHandle;
    std::va_list args;
    va_start(args, time);
    const OfxStatus status = readValue(*param, args);
    va_end(args);
    return status;
}

// The new value comes by value, not through a pointer as in paramGetValue.
OfxStatus paramSetValue(OfxParamHandle handle, ...) {
    Param* param = Param::fromHandle(handle);
    if (param == nullptr) return kOfxStatErrBadHandle;
    std::va_list args;
    va_start(args, handle);
    const OfxStatus status = writeValue(*param, args);
    va_end(args);
    return status;
}

// Replaces the one value the parameter has, so a read at another time sees the change as well.
OfxStatus paramSetValueAtTime(OfxParamHandle handle, OfxTime time, ...) {
    Param* param = Param::fromHandle(handle);
    if (param == nullptr) return kOfxStatErrBadHandle;
    std::va_list args;
    va_start(args, time);
    const OfxStatus status = writeValue(*param, args);
    va_end(args);
    return status;
}

// Our values never animate, so their derivatives and integrals are not kept.
OfxStatus paramGetDerivative(OfxParamHandle handle, OfxTime, ...) {
    return Param::fromHandle(handle) == nullptr ? kOfxStatErrBadHandle : kOfxStatErrUnsupported;
}

OfxStatus paramGetIntegral(OfxParamHandle handle, OfxTime, OfxTime, ...) {
    return Param::fromHandle(handle) == nullptr ? kOfxStatErrBadHandle : kOfxStatErrUnsupported;
}

// A live parameter reports zero keys, which is why the calls below that take a key index find none
// valid.
OfxStatus paramGetNumKeys(OfxParamHandle handle, unsigned* count) {
    if (Param::fromHandle(handle) == nullptr) return kOfxStatErrBadHandle;
    if (count == nullptr) return kOfxStatErrValue;
    *count = 0;
    return kOfxStatOK;
}

// With no keys, whatever index is asked for is out of range, and the time pointer is left
// unwritten.
OfxStatus paramGetKeyTime(OfxParamHandle handle, unsigned, OfxTime*) {
    return Param::fromHandle(handle) == nullptr ? kOfxStatErrBadHandle : kOfxStatErrBadIndex;
}

// The search for a key near a time ends in kOfxStatFailed, the answer for nothing found, and
// leaves the index unwritten.
OfxStatus paramGetKeyIndex(OfxParamHandle handle, OfxTime, int, int*) {
    return Param::fromHandle(handle) == nullptr ? kOfxStatErrBadHandle : kOfxStatFailed;
}

OfxStatus paramDeleteKey(OfxParamHandle handle, OfxTime) {
    return Param::fromHandle(handle) == nullptr ? kOfxStatErrBadHandle : kOfxStatErrBadIndex;
}

// Succeeds on a live handle, because having no keys is already the state asked for.
OfxStatus paramDeleteAllKeys(OfxParamHandle handle) {
    return Param::fromHandle(handle) == nullptr ? kOfxStatErrBadHandle : kOfxStatOK;
}

// The time offset and the frame range are ignored, since there are no keys to shift or select.
OfxStatus paramCopy(OfxParamHandle to, OfxParamHandle from, OfxTime, const OfxRangeD*) {
    Param* target = Param::fromHandle(to);
    const Param* source = Param::fromHandle(from);
    if (target == nullptr || source == nullptr) return kOfxStatErrBadHandle;
    // The type strings must be equal: an integer does not copy to a choice, though both hold an
    // int.
    if (target->type() != source->type()) return kOfxStatErrValue;
    target->setValue(source->value());
    return kOfxStatOK;
}

// Begin and end check the set's handle and keep no state, so the label is dropped and pairs are
// not matched.
OfxStatus paramEditBegin(OfxParamSetHandle handle, const char*) {
    return ParamSet::fromHandle(handle) == nullptr ? kOfxStatErrBadHandle : kOfxStatOK;
}

OfxStatus paramEditEnd(OfxParamSetHandle handle) {
    return ParamSet::fromHandle(handle) == nullptr ? kOfxStatErrBadHandle : kOfxStatOK;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so a plug-in may keep its
// address. Designated initialisers must follow the member order of OfxParameterSuiteV1, and an
// entry left out would be a null function pointer.
const OfxParameterSuiteV1& parameterSuite() {
    static const OfxParameterSuiteV1 suite{
        .paramDefine = paramDefine,
        .paramGetHandle = paramGetHandle,
        .paramSetGetPropertySet = paramSetGetPropertySet,
        .paramGetPropertySet = paramGetPropertySet,
        .paramGetValue = paramGetValue,
        .paramGetValueAtTime = paramGetValueAtTime,
        .paramGetDerivative = paramGetDerivative,
        .paramGetIntegral = paramGetIntegral,
        .paramSetValue = paramSetValue,
        .paramSetValueAtTime = paramSetValueAtTime,
        .paramGetNumKeys = paramGetNumKeys,
        .paramGetKeyTime = paramGetKeyTime,
        .paramGetKeyIndex = paramGetKeyIndex,
        .paramDeleteKey = paramDeleteKey,
        .paramDeleteAllKeys = paramDeleteAllKeys,
        .paramCopy = paramCopy,
        .paramEditBegin = paramEditBegin,
        .paramEditEnd = paramEditEnd,
    };
    return suite;
}

}  // namespace pqofx::detail
