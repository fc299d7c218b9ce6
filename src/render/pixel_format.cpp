#include "acquired_suite.h"
#include "render_driver.h"

PF_PixelFormat getPixelFormat(RenderContext& context) {
    if (context.pixelFormat != PF_PixelFormat_INVALID) return context.pixelFormat;
    if (context.output == nullptr) return PF_PixelFormat_INVALID;

    const AcquiredSuite<PF_WorldSuite2> world(*context.inData->pica_basicP, kPFWorldSuite,
                                              kPFWorldSuiteVersion2);
    if (const PF_WorldSuite2* suite = world.get()) {
        // The call's result is not examined: a failure leaves the format it wrote, or INVALID.
        suite->PF_GetPixelFormat(context.output, &context.pixelFormat);
    } else {
        // Hosts without the suite know only 8 and 16 bits per channel.
        context.pixelFormat = (context.output->world_flags & PF_WorldFlag_DEEP) != 0
                                  ? PF_PixelFormat_ARGB64
                                  : PF_PixelFormat_ARGB32;
    }
    return context.pixelFormat;
}
