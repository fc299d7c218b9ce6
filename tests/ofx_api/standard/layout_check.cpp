// Compiles only when each of our records and suites has the standard's size, alignment,
// member offsets and member types. Our declarations come first, in a namespace of their own,
// before the standard's macros are defined.
#include <cstddef>
#include <type_traits>

namespace ours {
#include "ofx_core.h"
#include "ofx_image_effect.h"
#include "ofx_memory.h"
#include "ofx_message.h"
#include "ofx_multithread.h"
#include "ofx_param.h"
#include "ofx_property.h"
}  // namespace ours

#include <ofxCore.h>
#include <ofxImageEffect.h>
#include <ofxMemory.h>
#include <ofxMessage.h>
#include <ofxMultiThread.h>
#include <ofxParam.h>
#include <ofxProperty.h>

namespace {

// Our type with each of our records and handles replaced by the standard's, through
// pointers, const and function types, so that signatures compare as a whole.
template <class T>
struct Standard {
    using type = T;
};
// The partial specializations below recurse through this alias, so it has to be declared before
// them. A type that none of them matches, such as int, double or void, falls to the primary
// template and comes back unchanged.
template <class T>
using StandardOf = typename Standard<T>::type;
// Takes off one pointer level, maps what is left and puts the level back. A pointer to a handle
// passes here twice: OfxPropertySetStruct** becomes OfxPropertySetStruct*, then the struct itself,
// which is replaced by the standard's, and both levels return. A suite slot also enters here
// first, being a pointer to a function.
template <class T>
struct Standard<T*> {
    using type = StandardOf<T>*;
};
// Takes const off before the lookup, because the record specializations are written for the
// unqualified types and a const record would not match them. For const char* the pointer case
// comes first, then this one with T = char, and the result is const char* again.
template <class T>
struct Standard<const T> {
    using type = const StandardOf<T>;
};
// Maps the return type and each parameter in its place, so the result keeps the number and order
// of parameters. With an empty pack it is simply a function without parameters.
template <class R, class... A>
struct Standard<R(A...)> {
    using type = StandardOf<R>(StandardOf<A>...);
};
// A function type that ends in a C ellipsis is a different type from one that does not, and the
// specialization above does not match it. Without this one, variadic slots such as paramGetValue
// would fall to the primary template, keep our handle types and compare unequal to the standard's.
// The first dots expand the pack, the last ones are the ellipsis itself.
template <class R, class... A>
struct Standard<R(A..., ...)> {
    using type = StandardOf<R>(StandardOf<A>..., ...);
};

// Does two things for a record: tells Standard to replace ours with the standard's, and checks
// that size and alignment agree. The size check also notices what a list of members cannot, such
// as an additional slot at the end of one side's suite. Members are compared separately, further
// down. Used at namespace scope, since it defines a specialization.
#define PARQUELL_SAME_RECORD(T) \
    template <>                 \
    struct Standard<ours::T> {  \
        using type = ::T;       \
    };                          \
    static_assert(sizeof(ours::T) == sizeof(::T) && alignof(ours::T) == alignof(::T), #T);
// All these mappings must come before the first use of StandardOf on a type that reaches them: a
// specialization declared after the template was already instantiated for that type is an error.
// Among themselves they may stand in any order, as the macro only defines a mapping and takes
// sizes. A new record belongs here, ahead of the type and member checks.
PARQUELL_SAME_RECORD(OfxHost)
PARQUELL_SAME_RECORD(OfxPlugin)
PARQUELL_SAME_RECORD(OfxRangeI)
PARQUELL_SAME_RECORD(OfxRangeD)
PARQUELL_SAME_RECORD(OfxPointI)
PARQUELL_SAME_RECORD(OfxPointD)
PARQUELL_SAME_RECORD(OfxRectI)
PARQUELL_SAME_RECORD(OfxRectD)
PARQUELL_SAME_RECORD(OfxPropertySuiteV1)
PARQUELL_SAME_RECORD(OfxImageEffectSuiteV1)
PARQUELL_SAME_RECORD(OfxParameterSuiteV1)
PARQUELL_SAME_RECORD(OfxMemorySuiteV1)
PARQUELL_SAME_RECORD(OfxMultiThreadSuiteV1)
PARQUELL_SAME_RECORD(OfxMessageSuiteV1)
PARQUELL_SAME_RECORD(OfxMessageSuiteV2)

// Opaque handles: only the pointers' targets are mapped.
#define PARQUELL_SAME_OPAQUE(T) \
    template <>                 \
    struct Standard<ours::T> {  \
        using type = ::T;       \
    };
PARQUELL_SAME_OPAQUE(OfxPropertySetStruct)
PARQUELL_SAME_OPAQUE(OfxImageEffectStruct)
PARQUELL_SAME_OPAQUE(OfxImageClipStruct)
PARQUELL_SAME_OPAQUE(OfxImageMemoryStruct)
PARQUELL_SAME_OPAQUE(OfxParamSetStruct)
PARQUELL_SAME_OPAQUE(OfxParamStruct)
PARQUELL_SAME_OPAQUE(OfxMutex)

#define PARQUELL_SAME_TYPE(T) \
    static_assert(std::is_same_v<StandardOf<ours::T>, ::T>, #T " is not the standard's");
PARQUELL_SAME_TYPE(OfxStatus)
PARQUELL_SAME_TYPE(OfxTime)
PARQUELL_SAME_TYPE(OfxPropertySetHandle)
PARQUELL_SAME_TYPE(OfxImageEffectHandle)
PARQUELL_SAME_TYPE(OfxImageClipHandle)
PARQUELL_SAME_TYPE(OfxImageMemoryHandle)
PARQUELL_SAME_TYPE(OfxParamSetHandle)
PARQUELL_SAME_TYPE(OfxParamHandle)
PARQUELL_SAME_TYPE(OfxMutexHandle)
PARQUELL_SAME_TYPE(OfxPluginEntryPoint)
PARQUELL_SAME_TYPE(OfxThreadFunctionV1)
static_assert(std::is_same_v<StandardOf<ours::OfxGetPluginFunction>, decltype(::OfxGetPlugin)>);
// decltype of a function's name is a function type, not a pointer, and StandardOf keeps that
// difference, so our alias has to be a plain function type as well. The operand is not evaluated,
// so the exported functions need no definition to link against.
static_assert(std::is_same_v<StandardOf<ours::OfxGetNumberOfPluginsFunction>,
                             decltype(::OfxGetNumberOfPlugins)>);

// Offset and type are checked apart because either can be wrong alone: swapping x1 and y1 of a
// rectangle keeps the types but moves the offsets, while turning an int into an unsigned keeps the
// offsets. The type is first passed through StandardOf, as a member that mentions one of our
// handles could otherwise never equal the standard's. The message is joined from the pieces, as in
// "OfxRectI.x1 offset".
#define PARQUELL_SAME_MEMBER(T, member)                                                          \
    static_assert(offsetof(ours::T, member) == offsetof(::T, member), #T "." #member " offset"); \
    static_assert(std::is_same_v<StandardOf<decltype(ours::T::member)>, decltype(::T::member)>,  \
                  #T "." #member " type");

// A suite's slots, each in its place; with the record's size, no slot is missing.
#define PARQUELL_SLOTS(T, slots) \
    static_assert(sizeof(::T) == (slots) * sizeof(void (*)()), #T " slot count");

// Plain records are checked field by field. The suites below start with their slot count, which is
// tested on the standard's type and holds for ours through the equal sizes asserted above: with
// 8-byte pointers, 18 slots make 144 bytes. A suite's count has to match the number of member
// lines under it, or a slot would go unchecked.
PARQUELL_SAME_MEMBER(OfxHost, host)
PARQUELL_SAME_MEMBER(OfxHost, fetchSuite)
PARQUELL_SAME_MEMBER(OfxPlugin, pluginApi)
PARQUELL_SAME_MEMBER(OfxPlugin, apiVersion)
PARQUELL_SAME_MEMBER(OfxPlugin, pluginIdentifier)
PARQUELL_SAME_MEMBER(OfxPlugin, pluginVersionMajor)
PARQUELL_SAME_MEMBER(OfxPlugin, pluginVersionMinor)
PARQUELL_SAME_MEMBER(OfxPlugin, setHost)
PARQUELL_SAME_MEMBER(OfxPlugin, mainEntry)
PARQUELL_SAME_MEMBER(OfxRangeI, min)
PARQUELL_SAME_MEMBER(OfxRangeI, max)
PARQUELL_SAME_MEMBER(OfxRangeD, min)
PARQUELL_SAME_MEMBER(OfxRangeD, max)
PARQUELL_SAME_MEMBER(OfxPointI, x)
PARQUELL_SAME_MEMBER(OfxPointI, y)
PARQUELL_SAME_MEMBER(OfxPointD, x)
PARQUELL_SAME_MEMBER(OfxPointD, y)
PARQUELL_SAME_MEMBER(OfxRectI, x1)
PARQUELL_SAME_MEMBER(OfxRectI, y1)
PARQUELL_SAME_MEMBER(OfxRectI, x2)
PARQUELL_SAME_MEMBER(OfxRectI, y2)
PARQUELL_SAME_MEMBER(OfxRectD, x1)
PARQUELL_SAME_MEMBER(OfxRectD, y1)
PARQUELL_SAME_MEMBER(OfxRectD, x2)
PARQUELL_SAME_MEMBER(OfxRectD, y2)

PARQUELL_SLOTS(OfxPropertySuiteV1, 18)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propSetPointer)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propSetString)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propSetDouble)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propSetInt)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propSetPointerN)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propSetStringN)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propSetDoubleN)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propSetIntN)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propGetPointer)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propGetString)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propGetDouble)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propGetInt)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propGetPointerN)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propGetStringN)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propGetDoubleN)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propGetIntN)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propReset)
PARQUELL_SAME_MEMBER(OfxPropertySuiteV1, propGetDimension)

PARQUELL_SLOTS(OfxImageEffectSuiteV1, 13)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, getPropertySet)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, getParamSet)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, clipDefine)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, clipGetHandle)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, clipGetPropertySet)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, clipGetImage)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, clipReleaseImage)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, clipGetRegionOfDefinition)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, abort)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, imageMemoryAlloc)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, imageMemoryFree)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, imageMemoryLock)
PARQUELL_SAME_MEMBER(OfxImageEffectSuiteV1, imageMemoryUnlock)

PARQUELL_SLOTS(OfxParameterSuiteV1, 18)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramDefine)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramGetHandle)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramSetGetPropertySet)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramGetPropertySet)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramGetValue)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramGetValueAtTime)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramGetDerivative)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramGetIntegral)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramSetValue)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramSetValueAtTime)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramGetNumKeys)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramGetKeyTime)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramGetKeyIndex)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramDeleteKey)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramDeleteAllKeys)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramCopy)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramEditBegin)
PARQUELL_SAME_MEMBER(OfxParameterSuiteV1, paramEditEnd)

PARQUELL_SLOTS(OfxMemorySuiteV1, 2)
PARQUELL_SAME_MEMBER(OfxMemorySuiteV1, memoryAlloc)
PARQUELL_SAME_MEMBER(OfxMemorySuiteV1, memoryFree)

PARQUELL_SLOTS(OfxMultiThreadSuiteV1, 9)
PARQUELL_SAME_MEMBER(OfxMultiThreadSuiteV1, multiThread)
PARQUELL_SAME_MEMBER(OfxMultiThreadSuiteV1, multiThreadNumCPUs)
PARQUELL_SAME_MEMBER(OfxMultiThreadSuiteV1, multiThreadIndex)
PARQUELL_SAME_MEMBER(OfxMultiThreadSuiteV1, multiThreadIsSpawnedThread)
PARQUELL_SAME_MEMBER(OfxMultiThreadSuiteV1, mutexCreate)
PARQUELL_SAME_MEMBER(OfxMultiThreadSuiteV1, mutexDestroy)
PARQUELL_SAME_MEMBER(OfxMultiThreadSuiteV1, mutexLock)
PARQUELL_SAME_MEMBER(OfxMultiThreadSuiteV1, mutexUnLock)
PARQUELL_SAME_MEMBER(OfxMultiThreadSuiteV1, mutexTryLock)

PARQUELL_SLOTS(OfxMessageSuiteV1, 1)
PARQUELL_SAME_MEMBER(OfxMessageSuiteV1, message)

PARQUELL_SLOTS(OfxMessageSuiteV2, 3)
PARQUELL_SAME_MEMBER(OfxMessageSuiteV2, message)
PARQUELL_SAME_MEMBER(OfxMessageSuiteV2, setPersistentMessage)
PARQUELL_SAME_MEMBER(OfxMessageSuiteV2, clearPersistentMessage)

}  // namespace
