// Machine constants and the missing-value scan.
#include "errors/machine.h"

#include <array>

#include "errors/errors.h"
#include "errors/message_format.h"
#include "platform/platform.h"

namespace vrax {
namespace {

// Entry i - 1 answers AMACH(i), so the order is part of the interface. Held as bit patterns, the
// NaN and the infinities need no arithmetic to produce.
constexpr std::array<std::uint32_t, 8> kRealBits = {
    0x00800000u,  // 2^-126
    0x7F7FFFFFu,  // 3.4028235E+38
    0x33800000u,  // 2^-24
    0x34000000u,  // 2^-23
    0x3E9A209Bu,  // log10(2)
    0x7FC00000u,  // quiet NaN
    0x7F800000u,  // +infinity
    0xFF800000u,  // -infinity
};

constexpr std::array<std::int32_t, 12> kIntegers = {32, 4, 2, 31, 2147483647, 2,
                                                    24, -125, 128, 53, -1021, 1024};

}  // namespace

float AMACH(std::int32_t index) {
  if (index >= 1 && index <= 8) return std::bit_cast<float>(kRealBits[index - 1]);
  // The scope is entered only for a bad index, so a valid lookup leaves the error state alone.
  // E1MES prints a type 5 report at once, and the pop on leaving the scope then ends the process
  // at any stack depth.
  RoutineScope scope("AMACH ");
  E1VALI(1, index);
  E1MES(kTerminal, 5, "The argument must be between 1 and 8 inclusive. N = %(I1)");
  return missing_value();
}

std::int32_t IMACH(std::int32_t index) {
  if (index >= 1 && index <= 12) return kIntegers[index - 1];
  // Reported without the error stack, as a fixed report.
  std::int32_t out = 0;
  // Unit 2 is standard output, whereas E1SHOW writes to unit 3; both start out as 6.
  UMACH(2, out);
  platform::write_record(out, "");
  platform::write_record(out, " *** TERMINAL ERROR 5 from IMACH.  The argument");
  platform::write_record(out, " ***          must be between 1 and 12 inclusive.");
  platform::write_record(out, " ***          N = " + message::right_justified(index, 6) + ".");
  platform::write_record(out, "");
  stop_program();
}

// A negative n is reported before a negative incx, so one call raises at most one error.
std::int32_t ISANAN(std::int32_t n, const float* x, std::int32_t incx) {
  if (n < 0 || incx < 0) {
    RoutineScope scope("ISANAN");
    if (n < 0) {
      E1VALI(1, n);
      E1MES(kTerminal, 1, " The length of the input vector is %(I1).  The length must be non-negative.");
    } else {
      E1VALI(1, incx);
      E1MES(kTerminal, 2,
            " The length of the incrementation of the input vector is %(I1).  The "
            "incrementation must be non-negative.");
    }
    return 0;
  }
  if (n == 0 || incx == 0) return 0;
  // The result counts elements, not array slots: with incx = 2 a NaN in x[4] gives 3. The offset
  // is widened first because i * incx can exceed 32 bits.
  for (std::int32_t i = 0; i < n; ++i)
    if (NANTST(x[static_cast<std::ptrdiff_t>(i) * incx])) return i + 1;
  return 0;
}

}  // namespace vrax
