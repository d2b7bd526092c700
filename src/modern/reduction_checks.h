// The common part of the reductions: the checks they make (counts, arrays,
// numbers), the export's own report for an argument that the export
// rejects, the report of storage that cannot be obtained, and the warnings
// that a call leaves as the thread's text.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "errors/report_capture.h"
#include "modern/status.h"
#include "vrax.h"

namespace vrax::modern {

class Reduction {
 public:
  explicit Reduction(std::string_view routine) : routine_(routine) {}

  std::string_view routine() const { return routine_; }

  // A count from `lower` to 2^31 - 1.
  std::int32_t count(std::string_view name, std::int64_t value, std::int64_t lower = 1) const {
    return check_count(routine_, name, value, lower, kMaxCount);
  }
  std::int32_t array(std::string_view name, const void* a, std::int64_t values) const {
    return check_array(routine_, name, a, values);
  }
  std::int32_t number(std::string_view name, double value) const {
    return check_number(routine_, name, value);
  }
  std::int32_t finite(std::string_view name, double value) const {
    return check_finite(routine_, name, value);
  }
  // An argument that the export rejects: `raise` forms the export's report
  // through the error stack.
  template <class Raise>
  std::int32_t rejected(Raise&& raise) const {
    return fail(VRAX_EARG, capture_report(std::forward<Raise>(raise)));
  }
  // Work storage sized by the count `name` = `value` was refused.
  std::int32_t refused_storage(std::string_view name, std::int64_t value) const {
    return fail(VRAX_ENOMEM, storage_report(routine_, name, value));
  }
  // A warning the library would have printed: kept after any earlier one.
  template <class Raise>
  void warn(Raise&& raise) const {
    append_error_text(capture_report(std::forward<Raise>(raise)));
  }

 private:
  std::string_view routine_;
};

}  // namespace vrax::modern
