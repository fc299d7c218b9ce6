// The actions about regions and identity: what the output covers, what of the source it needs,
// when it is the source itself, and the clips' channel sets.
#pragma once

#include "host_suites.h"

// The source's region grown by the amounts; over the size limit, capped with the persistent
// warning "The layer exceeds maximum size" on the instance, cleared again once it fits.
OfxStatus getRegionOfDefinition(const HostSuites& suites, OfxImageEffectHandle instance,
                                OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs);

// Always the whole source: any output pixel may show any source pixel.
OfxStatus getRegionsOfInterest(const HostSuites& suites, OfxImageEffectHandle instance,
                               OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs);

// kOfxStatOK naming the source when the output equals it, else kOfxStatReplyDefault.
OfxStatus isIdentity(const HostSuites& suites, OfxImageEffectHandle instance,
                     OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs);

// RGBA for both clips, whatever the source holds.
OfxStatus getClipPreferences(const HostSuites& suites, OfxPropertySetHandle outArgs);
