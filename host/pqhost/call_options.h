// Options for every call into the effect, and for driving a whole frame.
#pragma once

#include <functional>
#include <optional>

#include "ae_smart.h"
#include "pqhost/host_faults.h"
#include "pqhost/image.h"

namespace pqhost {

struct CallOptions {
    // Threads that iterate runs the kernel on: 1 = the calling thread only, 0 = one per core.
    unsigned threads = 0;
    // The time of the call, as PF_InData carries it. Parameters are not animated: every time
    // gives the same values, but the times the effect asks for are recorded.
    A_long current_time = 0;
    A_long time_step = 1;
    A_u_long time_scale = 30;
    HostFaults faults;
    // The out record as the host hands it over (flag words or return_msg already set).
    PF_OutData out_data{};
    // Hears the progress that the iterate suites make, as the host application's progress bar
    // shows it: `current` moves from the progress_base to the progress_final the effect passed
    // as rows are done, `total` is progress_final. Called on the iterate threads, one call at a
    // time, `current` never going back within one iterate call.
    std::function<void(A_long current, A_long total)> progress;
};

enum class RenderPath {
    kAuto,     // smart when global setup declared PF_OutFlag2_SUPPORTS_SMART_RENDER
    kClassic,  // frame setup (10), then render (11)
    kSmart,    // smart pre-render (23), then smart render (24)
};

struct FrameOptions {
    CallOptions call;  // for both commands of the frame
    RenderPath path = RenderPath::kAuto;
    // Downsampling factor N >= 1: the effect gets the layer box-filtered to ceil(W/N) x
    // ceil(H/N) with downsample_x = downsample_y = 1/N; in_data width/height stay W x H.
    A_long downsample = 1;
    // Smart path: the request rectangle of both smart commands, in the host's (layer)
    // coordinates. Unset: a rectangle that covers everything, so the output is the whole result.
    std::optional<PF_LRect> request;
    // Smart path: where the layer's pixel (0, 0) lies in the host's coordinates. Moves both
    // images' origins alike, so non-zero origins can be tried without changing the picture.
    PF_Point layer_position{0, 0};
    A_long output_row_padding = Image::kDefaultRowPadding;
    bool prefill_sentinel = true;  // the output starts as Image::fillSentinel() leaves it
};

}  // namespace pqhost
