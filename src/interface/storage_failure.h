// The report of a work array that an export could not obtain.
#pragma once

#include <cstdint>
#include <string_view>

namespace vrax::detail {

// Raises TERMINAL error `code` under the name of the routine the export
// calls, quoting the count the storage was sized by; ends the process.
void report_refused_storage(std::string_view routine, std::int32_t code, std::string_view count_name,
                            std::int32_t count);

}  // namespace vrax::detail
