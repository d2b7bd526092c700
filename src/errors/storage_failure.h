// The report of storage that a routine could not obtain.
#pragma once

#include <cstdint>
#include <string_view>

namespace vrax::detail {

inline constexpr std::string_view kRefusedStorageMessage =
    "The required storage cannot be allocated.  The workspace requirement is based on %(L1) = %(I1)";

// Raises TERMINAL error `code` of the routine on top of the stack, first
// with a one-blank message and then with `message`, which may quote the
// count the storage was sized by as %(L1) = %(I1); the process ends when
// that routine returns.
void report_refused_storage(std::int32_t code, std::string_view count_name, std::int32_t count,
                            std::string_view message = kRefusedStorageMessage);

// The same under the name of `routine`, for a caller that has not entered
// it (an export that obtains the routine's work arrays); ends the process.
void report_refused_storage(std::string_view routine, std::int32_t code, std::string_view count_name,
                            std::int32_t count);

}  // namespace vrax::detail
