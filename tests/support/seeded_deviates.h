// The first deviates of the sampling exports after VRAXSETSEED(1), read from
// tests/data/seeded_deviates.csv: one table shared by the C++ and Python
// tests (provenance in tests/data/README.md).
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrax::testing {

struct SeededDeviate {
  std::string name;         // the case, e.g. "beta_cheng"
  std::string export_name;  // e.g. "VRAXBETA"
  std::vector<float> arguments;
  std::string output;  // "Z1" or "Z2" for VRAXCRNORMAL, else empty
  int draw = 1;        // the call's place in its sequence after the seed
  bool is_real = true;
  std::uint32_t bits = 0;    // a REAL result's bit pattern
  std::int32_t integer = 0;  // an INTEGER result
  int uniforms = 0;          // uniforms drawn since the seed after this call

  float real() const { return std::bit_cast<float>(bits); }
};

// Every row, in the table's order.
const std::vector<SeededDeviate>& seeded_deviates();
// The row of `name` and `draw`; fails the test (and returns an empty row)
// if there is none.
const SeededDeviate& seeded_deviate(std::string_view name, int draw = 1);

}  // namespace vrax::testing
