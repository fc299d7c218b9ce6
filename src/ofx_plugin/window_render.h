// One render's pixels, worked out in the engine's orientation: every image seen from its top
// row (the host's images are stored bottom-up), columns and rows counted from the output
// image's top-left pixel. The window is split into bands of rows over the host's threads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fetched_image.h"
#include "ofx_multithread.h"
#include "row_span_render.h"
#include "tile_render_info.h"

struct TopDownImage {
    unsigned char* topRow;    // the image's top-left pixel
    std::ptrdiff_t rowBytes;  // to the row below
    A_long width;
    A_long height;
};

// The host's image seen from its top row.
TopDownImage topDownView(const ImagePixels& image);

enum class RenderKind {
    Tiled,    // the engine's tiling of the source
    Untiled,  // the source copied into its place, transparent black around it
    Cleared,  // no source pixels: transparent black
};

// What a render's pixels are, whatever memory its images are in: the plan that the CPU
// render and the OpenCL render both carry out.
struct RenderPlan {
    RenderKind kind;
    TileRenderInfo settings;  // for Tiled; its input is not set (the source stands in for it)
    RenderWindow window;      // inside the output
    // Where the source's top-left pixel lies in the output, for Untiled.
    std::int64_t sourceLeft;
    std::int64_t sourceTop;
};

struct RenderJob {
    RenderPlan plan;
    SampleDepth depth;
    TopDownImage source;
    TopDownImage output;
};

// Renders the job's window, on the host's threads when it offers them (nullptr: this thread
// alone). False when the engine refuses the settings or the views.
bool renderJob(const RenderJob& job, const OfxMultiThreadSuiteV1* threads);
