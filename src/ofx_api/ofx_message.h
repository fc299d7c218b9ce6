// The message suite: texts for the user, formatted by the host as printf would. Version 2
// begins as version 1 does and adds messages that stay on an instance until cleared.
#pragma once

#include "ofx_core.h"

inline constexpr char kOfxMessageSuite[] = "OfxMessageSuite";
inline constexpr int kOfxMessageSuiteVersion1 = 1;
inline constexpr int kOfxMessageSuiteVersion2 = 2;

// Kinds of message.
inline constexpr char kOfxMessageFatal[] = "OfxMessageFatal";
inline constexpr char kOfxMessageError[] = "OfxMessageError";
inline constexpr char kOfxMessageWarning[] = "OfxMessageWarning";
inline constexpr char kOfxMessageMessage[] = "OfxMessageMessage";
inline constexpr char kOfxMessageLog[] = "OfxMessageLog";
inline constexpr char kOfxMessageQuestion[] = "OfxMessageQuestion";

extern "C" {

// `owner` is the effect (descriptor or instance) the message is about; `id` may be nullptr.
struct OfxMessageSuiteV1 {
    OfxStatus (*message)(void* owner, const char* type, const char* id, const char* format, ...);
};

struct OfxMessageSuiteV2 {
    OfxStatus (*message)(void* owner, const char* type, const char* id, const char* format, ...);
    // Shown on the instance (an error or warning state) until cleared.
    OfxStatus (*setPersistentMessage)(void* owner, const char* type, const char* id,
                                      const char* format, ...);
    OfxStatus (*clearPersistentMessage)(void* owner);
};

}  // extern "C"

PARQUELL_OFX_PIN_SUITE(OfxMessageSuiteV1, 1);
PARQUELL_OFX_PIN_SLOT(OfxMessageSuiteV1, message, 0);
PARQUELL_OFX_PIN_SUITE(OfxMessageSuiteV2, 3);
PARQUELL_OFX_PIN_SLOT(OfxMessageSuiteV2, message, 0);
PARQUELL_OFX_PIN_SLOT(OfxMessageSuiteV2, setPersistentMessage, 1);
PARQUELL_OFX_PIN_SLOT(OfxMessageSuiteV2, clearPersistentMessage, 2);
