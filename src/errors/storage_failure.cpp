/*
 * Raises a storage failure as two messages under one code, the second able to quote the count set
 * between them.
 */
#include "errors/storage_failure.h"

#include "errors/errors.h"

namespace vrax::detail {

void report_refused_storage(std::int32_t code, std::string_view count_name, std::int32_t count,
                            std::string_view message) {
  E1MES(kTerminal, code, " ");
  E1VALL(1, count_name);
  E1VALI(1, count);
  E1MES(kTerminal, code, message);
}

void report_refused_storage(std::string_view routine, std::int32_t code, std::string_view count_name,
                            std::int32_t count) {
  // Opened before the inner call, which reports under whichever routine is on top.
  RoutineScope scope(routine);
  report_refused_storage(code, count_name, count);
}

}  // namespace vrax::detail
