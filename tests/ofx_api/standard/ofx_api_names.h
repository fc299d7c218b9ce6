// Every value that our OpenFX declarations give a name, for the check against the standard's
// headers: the names the standard defines too, and ours alone with the values its
// documentation gives them (suite versions, per-clip prefixes, the exported functions).
#pragma once

// clang-format off
#define PARQUELL_OFX_STANDARD_NAMES(X) \
    X(kOfxStatOK) \
    X(kOfxStatFailed) \
    X(kOfxStatErrFatal) \
    X(kOfxStatErrUnknown) \
    X(kOfxStatErrMissingHostFeature) \
    X(kOfxStatErrUnsupported) \
    X(kOfxStatErrExists) \
    X(kOfxStatErrFormat) \
    X(kOfxStatErrMemory) \
    X(kOfxStatErrBadHandle) \
    X(kOfxStatErrBadIndex) \
    X(kOfxStatErrValue) \
    X(kOfxStatReplyYes) \
    X(kOfxStatReplyNo) \
    X(kOfxStatReplyDefault) \
    X(kOfxActionLoad) \
    X(kOfxActionUnload) \
    X(kOfxActionDescribe) \
    X(kOfxActionPurgeCaches) \
    X(kOfxActionSyncPrivateData) \
    X(kOfxActionCreateInstance) \
    X(kOfxActionDestroyInstance) \
    X(kOfxActionInstanceChanged) \
    X(kOfxActionBeginInstanceChanged) \
    X(kOfxActionEndInstanceChanged) \
    X(kOfxActionBeginInstanceEdit) \
    X(kOfxActionEndInstanceEdit) \
    X(kOfxPropAPIVersion) \
    X(kOfxPropTime) \
    X(kOfxPropIsInteractive) \
    X(kOfxPropInstanceData) \
    X(kOfxPropType) \
    X(kOfxPropName) \
    X(kOfxPropVersion) \
    X(kOfxPropVersionLabel) \
    X(kOfxPropPluginDescription) \
    X(kOfxPropLabel) \
    X(kOfxPropShortLabel) \
    X(kOfxPropLongLabel) \
    X(kOfxPropChangeReason) \
    X(kOfxPropEffectInstance) \
    X(kOfxChangeUserEdited) \
    X(kOfxChangePluginEdited) \
    X(kOfxChangeTime) \
    X(kOfxTypeImageEffectHost) \
    X(kOfxTypeImageEffect) \
    X(kOfxTypeImageEffectInstance) \
    X(kOfxTypeClip) \
    X(kOfxTypeImage) \
    X(kOfxTypeParameter) \
    X(kOfxTypeParameterInstance) \
    X(kOfxBitDepthNone) \
    X(kOfxBitDepthByte) \
    X(kOfxBitDepthShort) \
    X(kOfxBitDepthHalf) \
    X(kOfxBitDepthFloat) \
    X(kOfxImageEffectPluginApi) \
    X(kOfxImageEffectPluginApiVersion) \
    X(kOfxImageEffectSuite) \
    X(kOfxImageEffectContextGenerator) \
    X(kOfxImageEffectContextFilter) \
    X(kOfxImageEffectContextTransition) \
    X(kOfxImageEffectContextPaint) \
    X(kOfxImageEffectContextGeneral) \
    X(kOfxImageEffectContextRetimer) \
    X(kOfxImageEffectOutputClipName) \
    X(kOfxImageEffectSimpleSourceClipName) \
    X(kOfxImageEffectActionDescribeInContext) \
    X(kOfxImageEffectActionGetRegionOfDefinition) \
    X(kOfxImageEffectActionGetRegionsOfInterest) \
    X(kOfxImageEffectActionGetTimeDomain) \
    X(kOfxImageEffectActionGetFramesNeeded) \
    X(kOfxImageEffectActionGetClipPreferences) \
    X(kOfxImageEffectActionIsIdentity) \
    X(kOfxImageEffectActionRender) \
    X(kOfxImageEffectActionBeginSequenceRender) \
    X(kOfxImageEffectActionEndSequenceRender) \
    X(kOfxImageComponentNone) \
    X(kOfxImageComponentRGBA) \
    X(kOfxImageComponentRGB) \
    X(kOfxImageComponentAlpha) \
    X(kOfxImageOpaque) \
    X(kOfxImagePreMultiplied) \
    X(kOfxImageUnPreMultiplied) \
    X(kOfxImageEffectRenderUnsafe) \
    X(kOfxImageEffectRenderInstanceSafe) \
    X(kOfxImageEffectRenderFullySafe) \
    X(kOfxImageFieldNone) \
    X(kOfxImageEffectHostPropIsBackground) \
    X(kOfxImageEffectPropSupportedContexts) \
    X(kOfxImageEffectPropPluginHandle) \
    X(kOfxImageEffectPluginPropSingleInstance) \
    X(kOfxImageEffectPluginPropHostFrameThreading) \
    X(kOfxImageEffectPluginRenderThreadSafety) \
    X(kOfxImageEffectPluginPropGrouping) \
    X(kOfxImageEffectPropSupportsMultipleClipDepths) \
    X(kOfxImageEffectPropSupportsMultipleClipPARs) \
    X(kOfxImageEffectPropSupportsMultiResolution) \
    X(kOfxImageEffectPropSupportsTiles) \
    X(kOfxImageEffectPropTemporalClipAccess) \
    X(kOfxImageEffectPropSupportedPixelDepths) \
    X(kOfxImageEffectPropSupportedComponents) \
    X(kOfxImageEffectPropContext) \
    X(kOfxImageEffectPropProjectSize) \
    X(kOfxImageEffectPropProjectOffset) \
    X(kOfxImageEffectPropProjectExtent) \
    X(kOfxImageEffectPropProjectPixelAspectRatio) \
    X(kOfxImageEffectPropFrameRate) \
    X(kOfxImageEffectPropPixelDepth) \
    X(kOfxImageEffectPropComponents) \
    X(kOfxImageEffectPropPreMultiplication) \
    X(kOfxImageClipPropUnmappedPixelDepth) \
    X(kOfxImageClipPropUnmappedComponents) \
    X(kOfxImageClipPropOptional) \
    X(kOfxImageClipPropIsMask) \
    X(kOfxImageClipPropConnected) \
    X(kOfxImageClipPropFieldOrder) \
    X(kOfxImageClipPropContinuousSamples) \
    X(kOfxImagePropPixelAspectRatio) \
    X(kOfxImagePropData) \
    X(kOfxImagePropBounds) \
    X(kOfxImagePropRegionOfDefinition) \
    X(kOfxImagePropRowBytes) \
    X(kOfxImagePropField) \
    X(kOfxImagePropUniqueIdentifier) \
    X(kOfxImageEffectPropRenderScale) \
    X(kOfxImageEffectPropRenderWindow) \
    X(kOfxImageEffectPropFieldToRender) \
    X(kOfxImageEffectPropRegionOfDefinition) \
    X(kOfxImageEffectPropRegionOfInterest) \
    X(kOfxImageEffectPropFrameRange) \
    X(kOfxImageEffectPropFrameStep) \
    X(kOfxImageEffectPropSequentialRenderStatus) \
    X(kOfxImageEffectPropInteractiveRenderStatus) \
    X(kOfxStatErrImageFormat) \
    X(kOfxMemorySuite) \
    X(kOfxMessageSuite) \
    X(kOfxMessageFatal) \
    X(kOfxMessageError) \
    X(kOfxMessageWarning) \
    X(kOfxMessageMessage) \
    X(kOfxMessageLog) \
    X(kOfxMessageQuestion) \
    X(kOfxMultiThreadSuite) \
    X(kOfxParameterSuite) \
    X(kOfxParamTypeInteger) \
    X(kOfxParamTypeDouble) \
    X(kOfxParamTypeBoolean) \
    X(kOfxParamTypeChoice) \
    X(kOfxParamTypeRGBA) \
    X(kOfxParamTypeRGB) \
    X(kOfxParamTypeDouble2D) \
    X(kOfxParamTypeInteger2D) \
    X(kOfxParamTypeDouble3D) \
    X(kOfxParamTypeInteger3D) \
    X(kOfxParamTypeString) \
    X(kOfxParamTypeCustom) \
    X(kOfxParamTypeGroup) \
    X(kOfxParamTypePage) \
    X(kOfxParamTypePushButton) \
    X(kOfxParamDoubleTypePlain) \
    X(kOfxParamDoubleTypeScale) \
    X(kOfxParamPropType) \
    X(kOfxParamPropAnimates) \
    X(kOfxParamPropIsAnimating) \
    X(kOfxParamPropPersistant) \
    X(kOfxParamPropEvaluateOnChange) \
    X(kOfxParamPropSecret) \
    X(kOfxParamPropScriptName) \
    X(kOfxParamPropHint) \
    X(kOfxParamPropDefault) \
    X(kOfxParamPropDoubleType) \
    X(kOfxParamPropParent) \
    X(kOfxParamPropEnabled) \
    X(kOfxParamPropChoiceOption) \
    X(kOfxParamPropMin) \
    X(kOfxParamPropMax) \
    X(kOfxParamPropDisplayMin) \
    X(kOfxParamPropDisplayMax) \
    X(kOfxParamPropIncrement) \
    X(kOfxParamPropDigits) \
    X(kOfxPropertySuite) \
    X(kOfxImageEffectPropOpenCLRenderSupported) \
    X(kOfxImageEffectPropOpenCLSupported) \
    X(kOfxImageEffectPropOpenCLImage) \
    X(kOfxImageEffectPropOpenCLEnabled) \
    X(kOfxImageEffectPropOpenCLCommandQueue) \
    X(kOfxStatGPUOutOfMemory) \
    X(kOfxStatGPURenderFailed)

// Each entry carries a second argument, the value as documented, because the standard's headers
// are not relied on to define the name. Our side ignores that argument and takes the value of the
// name; the standard's side only spells the name and takes the argument, so it compiles without
// such a macro. For kOfxMessageSuiteVersion2 our constant must give the text "2", which valueText
// makes of the number 2. Both sides expand this list after the one above, and check_main.cpp pairs
// entries by position, so the order must stay common to both. A // comment inside the list would
// swallow the entries after it, through the line continuations.
#define PARQUELL_OFX_DOCUMENTED_NAMES(X) \
    X(kOfxGetNumberOfPluginsName, "OfxGetNumberOfPlugins") \
    X(kOfxGetPluginName, "OfxGetPlugin") \
    X(kOfxImageEffectSuiteVersion1, 1) \
    X(kOfxImageClipPropRoIPrefix, "OfxImageClipPropRoI_") \
    X(kOfxImageClipPropComponentsPrefix, "OfxImageClipPropComponents_") \
    X(kOfxImageClipPropDepthPrefix, "OfxImageClipPropDepth_") \
    X(kOfxImageClipPropPARPrefix, "OfxImageClipPropPAR_") \
    X(kOfxMemorySuiteVersion1, 1) \
    X(kOfxMessageSuiteVersion1, 1) \
    X(kOfxMessageSuiteVersion2, 2) \
    X(kOfxMultiThreadSuiteVersion1, 1) \
    X(kOfxParameterSuiteVersion1, 1) \
    X(kOfxPropertySuiteVersion1, 1)
// clang-format on
