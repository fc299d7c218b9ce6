// The plug-in's one entry point for every action, and the host it was given. The host pointer
// is the only thing the plug-in keeps: the standard hands it over once, before any action, and
// it is only read afterwards.
#pragma once

#include "ofx_core.h"

void setOfxHost(OfxHost* host);

// Answers kOfxStatReplyDefault for actions it leaves to the host, and a standard status for
// every failure; nothing escapes it.
OfxStatus ofxMainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs);
