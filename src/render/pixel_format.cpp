#include "ae_suites.h"
#include "render_driver.h"

PF_PixelFormat getPixelFormat(RenderContext& context) {
    if (context.pixelFormat != PF_PixelFormat_INVALID) return context.pixelFormat;
    if (context.output == nullptr) return PF_PixelFormat_INVALID;

    const SPBasicSuite& basic = *context.inData->pica_basicP;
    const void* suite = nullptr;
    const SPErr err = basic.AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &suite);
    if (err == kSPNoError && suite != nullptr) {
        // The call's result is not examined: a failure leaves the format it wrote, or INVALID.
        static_cast<const PF_WorldSuite2*>(suite)->PF_GetPixelFormat(context.output,
                                                                     &context.pixelFormat);
    } else {
        // Hosts without the suite know only 8 and 16 bits per channel.
        context.pixelFormat = (context.output->world_flags & PF_WorldFlag_DEEP) != 0
                                  ? PF_PixelFormat_ARGB64
                                  : PF_PixelFormat_ARGB32;
    }
    // A host that reports an error yet hands out a suite still expects it back.
    if (suite != nullptr) basic.ReleaseSuite(kPFWorldSuite, kPFWorldSuiteVersion2);
    return context.pixelFormat;
}
