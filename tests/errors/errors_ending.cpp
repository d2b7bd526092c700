// Process-ending reports written for real to standard output.
#include "errors/errors.h"
#include "errors/machine.h"
#include "support/ending_case.h"

namespace {

using namespace vrax;

// A routine called by the user level rejects its length argument.
VRAX_ENDING_CASE(terminal_at_user_level) {
  RoutineScope scope("SVRBP");
  E1VALI(1, 0);
  E1MES(kTerminal, 1,
        "The length of vectors RA, RB, and IPERM must be greater than or equal to one.  On input "
        "the length, N, is given as %(I1).");
}

// An internal routine raises TERMINAL code 3: the report carries a traceback
// and the process ends when that routine returns.
VRAX_ENDING_CASE(terminal_with_traceback) {
  RoutineScope outer("EQTIL ");
  RoutineScope inner("E2TIL ");
  E1VALI(1, 5);
  E1MES(kTerminal, 3, "NQPROP = %(I1).  Illustrative failure of an internal routine.");
}

// FATAL raised two levels down is reported under the user-called routine.
VRAX_ENDING_CASE(fatal_at_user_return) {
  RoutineScope outer("OUTER");
  {
    RoutineScope inner("INNER");
    E1VALR(1, -2.5f);
    E1MES(kFatal, 4, "X = %(R1).  X must not be negative.");
  }
}

VRAX_ENDING_CASE(unit_index_out_of_range) {
  std::int32_t unit = 0;
  UMACH(4, unit);
}

VRAX_ENDING_CASE(integer_constant_index_out_of_range) { IMACH(13); }

VRAX_ENDING_CASE(real_constant_index_out_of_range) { AMACH(0); }

}  // namespace
