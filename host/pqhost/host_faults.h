// Host failures to inject into a command, one switch per callback or suite.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "ae_effect.h"

namespace pqhost {

// How AcquireSuite answers for one suite name (every version).
enum class SuiteFault {
    kNone,
    kMissing,         // an error and no suite
    kNullSuite,       // no error, but a null suite
    kErrorWithSuite,  // an error, yet a suite is handed out (and expected back)
};

// PF_GetPixelFormat returns `error` after writing `written` if set (nothing otherwise).
// With error PF_Err_NONE this reports an arbitrary format as success.
struct PixelFormatFault {
    PF_Err error = PF_Err_NONE;
    std::optional<PF_PixelFormat> written;
};

// An image checkout that returns `error` (writing a null image), or that succeeds with a
// null image when `null_image` is set.
struct CheckoutFault {
    PF_Err error = PF_Err_NONE;
    bool null_image = false;
};

// Defaults inject nothing. A failing callback writes nothing into the effect's records
// (except a null image for a failed image checkout).
struct HostFaults {
    bool no_basic_suite = false;  // pica_basicP (and the registration's suite) is null
    std::map<std::string, SuiteFault, std::less<>> suites;  // by suite name
    std::optional<PixelFormatFault> pixel_format;

    PF_Err fill_error = PF_Err_NONE;     // fill returns it without writing
    PF_Err copy_error = PF_Err_NONE;     // copy returns it without writing
    PF_Err iterate_error = PF_Err_NONE;  // iterate returns it without calling the kernel

    std::map<A_long, PF_Err> checkout_layer_errors;  // by checkout id; result not filled
    CheckoutFault checkout_layer_pixels;
    CheckoutFault checkout_output;

    std::map<PF_ParamIndex, PF_Err> checkout_param_errors;  // by index; record not filled
    PF_Err checkin_param_error = PF_Err_NONE;

    int refuse_add_param = 0;  // the Nth add_param call of a command (1-based) is refused
    PF_Err add_param_error = PF_Err_INTERNAL_STRUCT_DAMAGED;

    PF_Err update_param_ui_error = PF_Err_NONE;  // PF_UpdateParamUI records, then returns it
    PF_Err registration_error = PF_Err_NONE;     // the registration callback's result
};

}  // namespace pqhost
