/*
 * Reports a refused work array in the name of the routine the export was about to call.
 */
#include "interface/storage_failure.h"

#include "errors/errors.h"

namespace vrax::detail {

void report_refused_storage(std::string_view routine, std::int32_t code, std::string_view count_name,
                            std::int32_t count) {
  RoutineScope scope(routine);
  E1MES(kTerminal, code, " ");
  // Both values must be set before the message that quotes them.
  E1VALL(1, count_name);
  E1VALI(1, count);
  E1MES(kTerminal, code,
        "The required storage cannot be allocated.  The workspace requirement is based on %(L1) = "
        "%(I1)");
}

}  // namespace vrax::detail
