// The core of the OpenFX C API, our own declarations: status codes, the opaque handles, the
// records a host and a plug-in bootstrap with, the geometry records, and the names of the
// actions and properties that every kind of plug-in shares. Names, values and layouts are the
// standard's; the bundle reaches the host through them alone.
#pragma once

#include "ofx_pins.h"

// Every call of the API answers one of these; 0 is success.
using OfxStatus = int;

inline constexpr OfxStatus kOfxStatOK = 0;
inline constexpr OfxStatus kOfxStatFailed = 1;
inline constexpr OfxStatus kOfxStatErrFatal = 2;
inline constexpr OfxStatus kOfxStatErrUnknown = 3;
inline constexpr OfxStatus kOfxStatErrMissingHostFeature = 4;
inline constexpr OfxStatus kOfxStatErrUnsupported = 5;
inline constexpr OfxStatus kOfxStatErrExists = 6;
inline constexpr OfxStatus kOfxStatErrFormat = 7;
inline constexpr OfxStatus kOfxStatErrMemory = 8;
inline constexpr OfxStatus kOfxStatErrBadHandle = 9;
inline constexpr OfxStatus kOfxStatErrBadIndex = 10;
inline constexpr OfxStatus kOfxStatErrValue = 11;
inline constexpr OfxStatus kOfxStatReplyYes = 12;
inline constexpr OfxStatus kOfxStatReplyNo = 13;
// "Do what you would do without me": the answer to actions a plug-in leaves to the host.
inline constexpr OfxStatus kOfxStatReplyDefault = 14;

extern "C" {

// A property set: a bag of named, typed, indexed values that only the property suite reads.
struct OfxPropertySetStruct;
using OfxPropertySetHandle = OfxPropertySetStruct*;

// What the host hands the plug-in before anything else: its own property set, and the one
// function through which every suite is found (nullptr when the host lacks the name or
// version asked for).
struct OfxHost {
    OfxPropertySetHandle host;
    const void* (*fetchSuite)(OfxPropertySetHandle host, const char* suiteName, int suiteVersion);
};

// Every action reaches the plug-in here: its name, the object it concerns (a descriptor or an
// instance, by action), and the action's in and out arguments.
using OfxPluginEntryPoint = OfxStatus(const char* action, const void* handle,
                                      OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs);

// One plug-in of a binary, as OfxGetPlugin returns it; the host reads it and never writes it.
struct OfxPlugin {
    const char* pluginApi;  // the kind of plug-in, kOfxImageEffectPluginApi for effects
    int apiVersion;
    const char* pluginIdentifier;  // unique and stable: reverse domain name, no blanks
    unsigned int pluginVersionMajor;
    unsigned int pluginVersionMinor;
    void (*setHost)(OfxHost* host);  // called first; the plug-in only keeps the pointer
    OfxPluginEntryPoint* mainEntry;
};

// Times are in frames.
using OfxTime = double;

struct OfxRangeI {
    int min;
    int max;
};

struct OfxRangeD {
    double min;
    double max;
};

struct OfxPointI {
    int x;
    int y;
};

struct OfxPointD {
    double x;
    double y;
};

// x1 <= x < x2 and y1 <= y < y2, with y up. Integer rectangles are in pixels.
struct OfxRectI {
    int x1;
    int y1;
    int x2;
    int y2;
};

// In canonical coordinates: pixels at full resolution, with the pixel aspect ratio applied to x.
struct OfxRectD {
    double x1;
    double y1;
    double x2;
    double y2;
};

}  // extern "C"

// The actions every plug-in may receive.
inline constexpr char kOfxActionLoad[] = "OfxActionLoad";
inline constexpr char kOfxActionUnload[] = "OfxActionUnload";
inline constexpr char kOfxActionDescribe[] = "OfxActionDescribe";
inline constexpr char kOfxActionPurgeCaches[] = "OfxActionPurgeCaches";
inline constexpr char kOfxActionSyncPrivateData[] = "OfxActionSyncPrivateData";
inline constexpr char kOfxActionCreateInstance[] = "OfxActionCreateInstance";
inline constexpr char kOfxActionDestroyInstance[] = "OfxActionDestroyInstance";
inline constexpr char kOfxActionInstanceChanged[] = "OfxActionInstanceChanged";
inline constexpr char kOfxActionBeginInstanceChanged[] = "OfxActionBeginInstanceChanged";
inline constexpr char kOfxActionEndInstanceChanged[] = "OfxActionEndInstanceChanged";
inline constexpr char kOfxActionBeginInstanceEdit[] = "OfxActionBeginInstanceEdit";
inline constexpr char kOfxActionEndInstanceEdit[] = "OfxActionEndInstanceEdit";

// Properties common to every kind of object.
inline constexpr char kOfxPropAPIVersion[] = "OfxPropAPIVersion";
inline constexpr char kOfxPropTime[] = "OfxPropTime";
inline constexpr char kOfxPropIsInteractive[] = "OfxPropIsInteractive";
inline constexpr char kOfxPropInstanceData[] = "OfxPropInstanceData";
inline constexpr char kOfxPropType[] = "OfxPropType";
inline constexpr char kOfxPropName[] = "OfxPropName";
inline constexpr char kOfxPropVersion[] = "OfxPropVersion";
inline constexpr char kOfxPropVersionLabel[] = "OfxPropVersionLabel";
inline constexpr char kOfxPropPluginDescription[] = "OfxPropPluginDescription";
inline constexpr char kOfxPropLabel[] = "OfxPropLabel";
inline constexpr char kOfxPropShortLabel[] = "OfxPropShortLabel";
inline constexpr char kOfxPropLongLabel[] = "OfxPropLongLabel";
inline constexpr char kOfxPropChangeReason[] = "OfxPropChangeReason";
inline constexpr char kOfxPropEffectInstance[] = "OfxPropEffectInstance";

// Why an instance changed (kOfxPropChangeReason).
inline constexpr char kOfxChangeUserEdited[] = "OfxChangeUserEdited";
inline constexpr char kOfxChangePluginEdited[] = "OfxChangePluginEdited";
inline constexpr char kOfxChangeTime[] = "OfxChangeTime";

// The values of kOfxPropType.
inline constexpr char kOfxTypeImageEffectHost[] = "OfxTypeImageEffectHost";
inline constexpr char kOfxTypeImageEffect[] = "OfxTypeImageEffect";
inline constexpr char kOfxTypeImageEffectInstance[] = "OfxTypeImageEffectInstance";
inline constexpr char kOfxTypeClip[] = "OfxTypeClip";
inline constexpr char kOfxTypeImage[] = "OfxTypeImage";
inline constexpr char kOfxTypeParameter[] = "OfxTypeParameter";
inline constexpr char kOfxTypeParameterInstance[] = "OfxTypeParameterInstance";

// Sample depths of images and clips.
inline constexpr char kOfxBitDepthNone[] = "OfxBitDepthNone";
inline constexpr char kOfxBitDepthByte[] = "OfxBitDepthByte";
inline constexpr char kOfxBitDepthShort[] = "OfxBitDepthShort";
inline constexpr char kOfxBitDepthHalf[] = "OfxBitDepthHalf";
inline constexpr char kOfxBitDepthFloat[] = "OfxBitDepthFloat";

// Layouts of the records as 64-bit Linux and Windows compilers lay out C records.
PARQUELL_OFX_PIN_RECORD(OfxHost, 16, 8);
PARQUELL_OFX_PIN_MEMBER(OfxHost, host, 0, 8);
PARQUELL_OFX_PIN_MEMBER(OfxHost, fetchSuite, 8, 8);

PARQUELL_OFX_PIN_RECORD(OfxPlugin, 48, 8);
PARQUELL_OFX_PIN_MEMBER(OfxPlugin, pluginApi, 0, 8);
PARQUELL_OFX_PIN_MEMBER(OfxPlugin, apiVersion, 8, 4);
PARQUELL_OFX_PIN_MEMBER(OfxPlugin, pluginIdentifier, 16, 8);
PARQUELL_OFX_PIN_MEMBER(OfxPlugin, pluginVersionMajor, 24, 4);
PARQUELL_OFX_PIN_MEMBER(OfxPlugin, pluginVersionMinor, 28, 4);
PARQUELL_OFX_PIN_MEMBER(OfxPlugin, setHost, 32, 8);
PARQUELL_OFX_PIN_MEMBER(OfxPlugin, mainEntry, 40, 8);

PARQUELL_OFX_PIN_RECORD(OfxRangeI, 8, 4);
PARQUELL_OFX_PIN_RECORD(OfxRangeD, 16, 8);
PARQUELL_OFX_PIN_RECORD(OfxPointI, 8, 4);
PARQUELL_OFX_PIN_RECORD(OfxPointD, 16, 8);
PARQUELL_OFX_PIN_RECORD(OfxRectI, 16, 4);
PARQUELL_OFX_PIN_MEMBER(OfxRectI, x1, 0, 4);
PARQUELL_OFX_PIN_MEMBER(OfxRectI, y1, 4, 4);
PARQUELL_OFX_PIN_MEMBER(OfxRectI, x2, 8, 4);
PARQUELL_OFX_PIN_MEMBER(OfxRectI, y2, 12, 4);
PARQUELL_OFX_PIN_RECORD(OfxRectD, 32, 8);
PARQUELL_OFX_PIN_MEMBER(OfxRectD, x1, 0, 8);
PARQUELL_OFX_PIN_MEMBER(OfxRectD, y1, 8, 8);
PARQUELL_OFX_PIN_MEMBER(OfxRectD, x2, 16, 8);
PARQUELL_OFX_PIN_MEMBER(OfxRectD, y2, 24, 8);

// The two functions every plug-in binary exports, by these names.
inline constexpr char kOfxGetNumberOfPluginsName[] = "OfxGetNumberOfPlugins";
inline constexpr char kOfxGetPluginName[] = "OfxGetPlugin";
extern "C" {
using OfxGetNumberOfPluginsFunction = int();
using OfxGetPluginFunction = OfxPlugin*(int index);
}
