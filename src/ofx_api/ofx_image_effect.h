// The image effect API, our own declarations: its plug-in kind, contexts, actions, the
// properties of effects, clips and images, and the image effect suite. Names, values and the
// suite's slot order are the standard's.
#pragma once

#include <cstddef>

#include "ofx_core.h"
#include "ofx_param.h"

// Names what an effect and its host say to each other about images and lays out the table of host
// functions for clips, images and image memory. Properties travel by string through property sets,
// so the host matches the text of a constant, not its C++ name. An effect defines its clips while
// it describes itself for a context, looks them up again on an instance, and in a render fetches
// images, reads their data, bounds and row bytes together, and releases them. The pins at the end
// tie each function of the suite to its slot.
inline constexpr char kOfxImageEffectPluginApi[] = "OfxImageEffectPluginAPI";
// Goes in OfxPlugin::apiVersion beside the kind above. It is separate from the suite version
// below, which is asked for through fetchSuite.
inline constexpr int kOfxImageEffectPluginApiVersion = 1;

inline constexpr char kOfxImageEffectSuite[] = "OfxImageEffectSuite";
inline constexpr int kOfxImageEffectSuiteVersion1 = 1;

// Contexts: the uses an effect describes itself for, each with its own set of clips.
inline constexpr char kOfxImageEffectContextGenerator[] = "OfxImageEffectContextGenerator";
inline constexpr char kOfxImageEffectContextFilter[] = "OfxImageEffectContextFilter";
inline constexpr char kOfxImageEffectContextTransition[] = "OfxImageEffectContextTransition";
inline constexpr char kOfxImageEffectContextPaint[] = "OfxImageEffectContextPaint";
inline constexpr char kOfxImageEffectContextGeneral[] = "OfxImageEffectContextGeneral";
inline constexpr char kOfxImageEffectContextRetimer[] = "OfxImageEffectContextRetimer";

// The clips every filter has.
inline constexpr char kOfxImageEffectOutputClipName[] = "Output";
// Clip names also end the per-clip argument names, so the region of interest of this clip is the
// property "OfxImageClipPropRoI_Source".
inline constexpr char kOfxImageEffectSimpleSourceClipName[] = "Source";

// Actions of image effects.
inline constexpr char kOfxImageEffectActionDescribeInContext[] =
    "OfxImageEffectActionDescribeInContext";
// Answered with a rectangle in canonical coordinates under kOfxImageEffectPropRegionOfDefinition;
// kOfxStatReplyDefault leaves the choice to the host.
inline constexpr char kOfxImageEffectActionGetRegionOfDefinition[] =
    "OfxImageEffectActionGetRegionOfDefinition";
// The region wanted of the output comes in as kOfxImageEffectPropRegionOfInterest, and the answer
// for each input goes out under kOfxImageClipPropRoIPrefix plus the clip's name. An effect that
// reads pixels outside the output region has to ask for them here.
inline constexpr char kOfxImageEffectActionGetRegionsOfInterest[] =
    "OfxImageEffectActionGetRegionsOfInterest";
inline constexpr char kOfxImageEffectActionGetTimeDomain[] = "OfxImageEffectActionGetTimeDomain";
inline constexpr char kOfxImageEffectActionGetFramesNeeded[] =
    "OfxImageEffectActionGetFramesNeeded";
inline constexpr char kOfxImageEffectActionGetClipPreferences[] =
    "OfxImageEffectActionGetClipPreferences";
inline constexpr char kOfxImageEffectActionIsIdentity[] = "OfxImageEffectActionIsIdentity";
inline constexpr char kOfxImageEffectActionRender[] = "OfxImageEffectActionRender";
inline constexpr char kOfxImageEffectActionBeginSequenceRender[] =
    "OfxImageEffectActionBeginSequenceRender";
inline constexpr char kOfxImageEffectActionEndSequenceRender[] =
    "OfxImageEffectActionEndSequenceRender";

// Channel sets of images and clips.
inline constexpr char kOfxImageComponentNone[] = "OfxImageComponentNone";
// Four samples a pixel, against three for RGB and one for Alpha. With float samples a pixel
// therefore takes 16, 12 or 4 bytes.
inline constexpr char kOfxImageComponentRGBA[] = "OfxImageComponentRGBA";
inline constexpr char kOfxImageComponentRGB[] = "OfxImageComponentRGB";
inline constexpr char kOfxImageComponentAlpha[] = "OfxImageComponentAlpha";

// How alpha relates to colour.
inline constexpr char kOfxImageOpaque[] = "OfxImageOpaque";
// The constant and its string differ: the text says "AlphaPremultiplied" with a small m. The host
// compares the text, so it must not be brought into line with the name.
inline constexpr char kOfxImagePreMultiplied[] = "OfxImageAlphaPremultiplied";
inline constexpr char kOfxImageUnPreMultiplied[] = "OfxImageAlphaUnPremultiplied";

// The values of kOfxImageEffectPluginRenderThreadSafety.
inline constexpr char kOfxImageEffectRenderUnsafe[] = "OfxImageEffectRenderUnsafe";
// Unsafe allows one render at a time over all instances, this value one at a time in each
// instance, and FullySafe several at once even in the same instance.
inline constexpr char kOfxImageEffectRenderInstanceSafe[] = "OfxImageEffectRenderInstanceSafe";
inline constexpr char kOfxImageEffectRenderFullySafe[] = "OfxImageEffectRenderFullySafe";

// Fields of interlaced images; progressive images are kOfxImageFieldNone.
inline constexpr char kOfxImageFieldNone[] = "OfxFieldNone";

// Properties of the host.
inline constexpr char kOfxImageEffectHostPropIsBackground[] = "OfxImageEffectHostPropIsBackground";

// Properties of an effect's descriptor and instances.
inline constexpr char kOfxImageEffectPropSupportedContexts[] =
    "OfxImageEffectPropSupportedContexts";
inline constexpr char kOfxImageEffectPropPluginHandle[] = "OfxImageEffectPropPluginHandle";
inline constexpr char kOfxImageEffectPluginPropSingleInstance[] =
    "OfxImageEffectPluginPropSingleInstance";
// Set to 1, it lets the host split one frame among threads, which calls for an effect that is
// fully safe to render.
inline constexpr char kOfxImageEffectPluginPropHostFrameThreading[] =
    "OfxImageEffectPluginPropHostFrameThreading";
inline constexpr char kOfxImageEffectPluginRenderThreadSafety[] =
    "OfxImageEffectPluginRenderThreadSafety";
inline constexpr char kOfxImageEffectPluginPropGrouping[] = "OfxImageEffectPluginPropGrouping";
// The standard's name and its string differ here.
inline constexpr char kOfxImageEffectPropSupportsMultipleClipDepths[] =
    "OfxImageEffectPropMultipleClipDepths";
inline constexpr char kOfxImageEffectPropSupportsMultipleClipPARs[] =
    "OfxImageEffectPropSupportsMultipleClipPARs";
inline constexpr char kOfxImageEffectPropSupportsMultiResolution[] =
    "OfxImageEffectPropSupportsMultiResolution";
// With 0 the host asks for whole images; with 1 a render window may cover just a part, and images
// may hold less than the full picture.
inline constexpr char kOfxImageEffectPropSupportsTiles[] = "OfxImageEffectPropSupportsTiles";
inline constexpr char kOfxImageEffectPropTemporalClipAccess[] =
    "OfxImageEffectPropTemporalClipAccess";
inline constexpr char kOfxImageEffectPropSupportedPixelDepths[] =
    "OfxImageEffectPropSupportedPixelDepths";
inline constexpr char kOfxImageEffectPropSupportedComponents[] =
    "OfxImageEffectPropSupportedComponents";
inline constexpr char kOfxImageEffectPropContext[] = "OfxImageEffectPropContext";
inline constexpr char kOfxImageEffectPropProjectSize[] = "OfxImageEffectPropProjectSize";
inline constexpr char kOfxImageEffectPropProjectOffset[] = "OfxImageEffectPropProjectOffset";
inline constexpr char kOfxImageEffectPropProjectExtent[] = "OfxImageEffectPropProjectExtent";
// Another name that differs from its string: the text has no "Project" in it.
inline constexpr char kOfxImageEffectPropProjectPixelAspectRatio[] =
    "OfxImageEffectPropPixelAspectRatio";
inline constexpr char kOfxImageEffectPropFrameRate[] = "OfxImageEffectPropFrameRate";

// Properties of clips and images.
inline constexpr char kOfxImageEffectPropPixelDepth[] = "OfxImageEffectPropPixelDepth";
inline constexpr char kOfxImageEffectPropComponents[] = "OfxImageEffectPropComponents";
inline constexpr char kOfxImageEffectPropPreMultiplication[] =
    "OfxImageEffectPropPreMultiplication";
// The unmapped depth and components describe the clip before the host converts it to something the
// effect supports; the plain ones describe what the effect gets.
inline constexpr char kOfxImageClipPropUnmappedPixelDepth[] = "OfxImageClipPropUnmappedPixelDepth";
inline constexpr char kOfxImageClipPropUnmappedComponents[] = "OfxImageClipPropUnmappedComponents";
inline constexpr char kOfxImageClipPropOptional[] = "OfxImageClipPropOptional";
inline constexpr char kOfxImageClipPropIsMask[] = "OfxImageClipPropIsMask";
inline constexpr char kOfxImageClipPropConnected[] = "OfxImageClipPropConnected";
inline constexpr char kOfxImageClipPropFieldOrder[] = "OfxImageClipPropFieldOrder";
inline constexpr char kOfxImageClipPropContinuousSamples[] = "OfxImageClipPropContinuousSamples";
inline constexpr char kOfxImagePropPixelAspectRatio[] = "OfxImagePropPixelAspectRatio";
inline constexpr char kOfxImagePropData[] = "OfxImagePropData";
inline constexpr char kOfxImagePropBounds[] = "OfxImagePropBounds";
inline constexpr char kOfxImagePropRegionOfDefinition[] = "OfxImagePropRegionOfDefinition";
// Bytes from one row to the next, which may include padding or be negative, so it can't be worked
// out from the width. Data points at pixel (x1, y1) of the bounds. With bounds starting at (10,
// 5), float RGBA and 1024 row bytes, pixel (12, 7) lies 2 * 1024 + 2 * 16 = 2080 bytes past it.
inline constexpr char kOfxImagePropRowBytes[] = "OfxImagePropRowBytes";
inline constexpr char kOfxImagePropField[] = "OfxImagePropField";
inline constexpr char kOfxImagePropUniqueIdentifier[] = "OfxImagePropUniqueIdentifier";

// In and out arguments of the actions.
inline constexpr char kOfxImageEffectPropRenderScale[] = "OfxImageEffectPropRenderScale";
// In pixels at the render scale, unlike the canonical regions. Canonical x is multiplied by the
// scale and divided by the pixel aspect ratio: 200 at scale 0.5 and ratio 2 becomes pixel 50.
inline constexpr char kOfxImageEffectPropRenderWindow[] = "OfxImageEffectPropRenderWindow";
inline constexpr char kOfxImageEffectPropFieldToRender[] = "OfxImageEffectPropFieldToRender";
inline constexpr char kOfxImageEffectPropRegionOfDefinition[] =
    "OfxImageEffectPropRegionOfDefinition";
inline constexpr char kOfxImageEffectPropRegionOfInterest[] = "OfxImageEffectPropRegionOfInterest";
inline constexpr char kOfxImageEffectPropFrameRange[] = "OfxImageEffectPropFrameRange";
inline constexpr char kOfxImageEffectPropFrameStep[] = "OfxImageEffectPropFrameStep";
inline constexpr char kOfxImageEffectPropSequentialRenderStatus[] =
    "OfxImageEffectPropSequentialRenderStatus";
inline constexpr char kOfxImageEffectPropInteractiveRenderStatus[] =
    "OfxImageEffectPropInteractiveRenderStatus";

// Per-clip arguments are these prefixes followed by the clip's name ("..._Source").
inline constexpr char kOfxImageClipPropRoIPrefix[] = "OfxImageClipPropRoI_";
inline constexpr char kOfxImageClipPropComponentsPrefix[] = "OfxImageClipPropComponents_";
inline constexpr char kOfxImageClipPropDepthPrefix[] = "OfxImageClipPropDepth_";
inline constexpr char kOfxImageClipPropPARPrefix[] = "OfxImageClipPropPAR_";

// The image effect suite answers this when an image's depth or channels are not what the
// clip said.
inline constexpr OfxStatus kOfxStatErrImageFormat = 1000;

extern "C" {

// An effect (descriptor or instance), one of its clips, and a block of image memory.
struct OfxImageEffectStruct;
using OfxImageEffectHandle = OfxImageEffectStruct*;
struct OfxImageClipStruct;
using OfxImageClipHandle = OfxImageClipStruct*;
// A handle and not an address: the memory can be reached only through the pointer that
// imageMemoryLock gives.
struct OfxImageMemoryStruct;
using OfxImageMemoryHandle = OfxImageMemoryStruct*;

// The host fills this table and the plug-in calls by position, so order is part of the binary
// contract. A member put in before abort would move it from slot 8 to 9, and calls would land in
// the wrong function.
struct OfxImageEffectSuiteV1 {
    OfxStatus (*getPropertySet)(OfxImageEffectHandle effect, OfxPropertySetHandle* properties);
    OfxStatus (*getParamSet)(OfxImageEffectHandle effect, OfxParamSetHandle* params);
    // For descriptors, during kOfxImageEffectActionDescribeInContext. Instances look up the clips
    // defined there with clipGetHandle.
    OfxStatus (*clipDefine)(OfxImageEffectHandle effect, const char* name,
                            OfxPropertySetHandle* properties);
    OfxStatus (*clipGetHandle)(OfxImageEffectHandle effect, const char* name,
                               OfxImageClipHandle* clip, OfxPropertySetHandle* properties);
    OfxStatus (*clipGetPropertySet)(OfxImageClipHandle clip, OfxPropertySetHandle* properties);
    // The image is a property set; every image fetched must be released.
    OfxStatus (*clipGetImage)(OfxImageClipHandle clip, OfxTime time, const OfxRectD* region,
                              OfxPropertySetHandle* image);
    // Ends the use of the image's property set and of its data pointer, so copy out what is needed
    // before this call. A failed clipGetImage leaves nothing to release.
    OfxStatus (*clipReleaseImage)(OfxPropertySetHandle image);
    OfxStatus (*clipGetRegionOfDefinition)(OfxImageClipHandle clip, OfxTime time, OfxRectD* bounds);
    // Answers a plain int, not an OfxStatus: nonzero asks the render to stop early. Comparing it
    // with kOfxStatOK as if it were a status would mislead.
    int (*abort)(OfxImageEffectHandle effect);
    OfxStatus (*imageMemoryAlloc)(OfxImageEffectHandle effect, std::size_t bytes,
                                  OfxImageMemoryHandle* memory);
    OfxStatus (*imageMemoryFree)(OfxImageMemoryHandle memory);
    // The address holds until the matching unlock; lock again before the next use, as the host may
    // move the block in between.
    OfxStatus (*imageMemoryLock)(OfxImageMemoryHandle memory, void** data);
    OfxStatus (*imageMemoryUnlock)(OfxImageMemoryHandle memory);
};

}  // extern "C"

// Thirteen pointers, slots 0 to 12; at 8 bytes each the table takes 104 bytes, and abort, slot 8,
// starts at byte 64.
PARQUELL_OFX_PIN_SUITE(OfxImageEffectSuiteV1, 13);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, getPropertySet, 0);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, getParamSet, 1);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, clipDefine, 2);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, clipGetHandle, 3);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, clipGetPropertySet, 4);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, clipGetImage, 5);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, clipReleaseImage, 6);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, clipGetRegionOfDefinition, 7);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, abort, 8);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, imageMemoryAlloc, 9);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, imageMemoryFree, 10);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, imageMemoryLock, 11);
PARQUELL_OFX_PIN_SLOT(OfxImageEffectSuiteV1, imageMemoryUnlock, 12);
