// Checks of INTEGER arguments that raise TERMINAL errors with running codes:
// a range, an order between two values, and a count against its leading
// dimension.
#include "errors/errors.h"

namespace vrax {

void E1RNGI(std::int32_t value, std::string_view name, std::int32_t lower, std::int32_t upper,
            std::int32_t& code) {
  if (upper >= lower) {
    if (value < lower || value > upper) {
      E1VALI(1, value);
      E1VALI(2, lower);
      E1VALI(3, upper);
      E1VALL(1, name);
      E1MES(kTerminal, code,
            "%(L1) = %(I1).  %(L1) must be greater than or equal to %(I2) and less than or "
            "equal to %(I3).");
    }
  } else if (value < lower) {
    E1VALI(1, value);
    E1VALI(2, lower);
    E1VALL(1, name);
    E1MES(kTerminal, code, "%(L1) = %(I1).  %(L1) must be greater than or equal to %(I2).");
  }
  ++code;
}

void E1ORDI(std::int32_t value1, std::string_view name1, std::int32_t value2,
            std::string_view name2, std::int32_t& code) {
  if (value2 < value1) {
    E1VALI(1, value1);
    E1VALI(2, value2);
    E1VALL(1, name1);
    E1VALL(2, name2);
    E1MES(kTerminal, code,
          "%(L1) = %(I1) and %(L2) = %(I2).  %(L1) must be less than or equal to %(L2).");
  }
  ++code;
}

void E1DIMC(std::int32_t lower, std::int32_t count, std::string_view count_name,
            std::int32_t leading_dimension, std::string_view leading_dimension_name,
            std::int32_t& code) {
  // A count name that begins with "*" skips the lower-bound check.
  const bool skip_count = !count_name.empty() && count_name.front() == '*';
  const std::string_view name = skip_count ? count_name.substr(1) : count_name;
  if (skip_count) {
    ++code;
  } else {
    const std::int32_t no_upper_bound = lower > INT32_MIN ? lower - 1 : lower;
    E1RNGI(count, name, lower, no_upper_bound, code);
  }
  E1RNGI(leading_dimension, leading_dimension_name, 1, -1, code);
  if (leading_dimension >= 1)
    E1ORDI(count, name, leading_dimension, leading_dimension_name, code);
  else
    ++code;
}

}  // namespace vrax
