// The creation time of outputs whose input records none, where their writer (TIFF's,
// OpenEXR's) would record the time of writing and so make each run of a job differ: the time
// that SOURCE_DATE_EPOCH gives, as reproducible builds set it, so that the same job gives the
// same bytes. Unset (or empty), the writer records the time of writing as before.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// SOURCE_DATE_EPOCH's seconds since 1970 as a DateTime attribute ("2023:11:14 22:13:20", in
// UTC); nothing when it is unset or empty. Throws UsageError for a value that is not a whole
// number of seconds within the years 0 to 9999.
std::optional<std::string> dateTimeOfEpoch(std::string_view seconds);

// The process's SOURCE_DATE_EPOCH as dateTimeOfEpoch gives it, read once.
const std::optional<std::string>& sourceDateTime();

}  // namespace cli
