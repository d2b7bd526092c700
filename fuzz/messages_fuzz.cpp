// Message composition and report printing: the input drives the error
// subsystem's operations (pushes and pops to any depth, values of every
// kind and number, errors of every type with any template, the queries,
// the argument checks, unit numbers and machine constants) in any order.
#include <string>
#include <vector>

#include "errors/errors.h"
#include "errors/machine.h"
#include "fuzz_support.h"

namespace {

using vrax::fuzz::Bytes;
using vrax::fuzz::check;

const char* const kNames[] = {"EQTIL ", "E2TIL", "SVRBP", "UVSTA", "U2STA", "USER",
                              "",       " ",     "A B",   "NAME_OF_THIRTY_TWO_CHARACTERS_XY"};
const char kKinds[] = "ACDIKLRSZacdiklrszXx(%";
const char kDigits[] = "0123456789a";

// The running code of the argument checks: each routine starts it at a small
// number and the checks advance it by one each.
std::int32_t counter(Bytes& in) { return in.in(0, 1000); }

std::string routine_name(Bytes& in) {
  const std::uint8_t selector = in.byte();
  if (selector < 160) return kNames[selector % std::size(kNames)];
  return in.text(48);
}

// A template of literal pieces, placeholders (valid or nearly so) and runs
// of one character (long words, many blanks, templates past 1024).
std::string message_template(Bytes& in) {
  std::string t;
  for (int pieces = in.byte() % 40; pieces > 0; --pieces) {
    const std::uint8_t kind = in.byte();
    if (kind < 90) {
      t += in.text(24);
    } else if (kind < 200) {
      t += "%(";
      t += kKinds[in.byte() % (sizeof kKinds - 1)];
      t += kDigits[in.byte() % (sizeof kDigits - 1)];
      if (in.byte() < 240) t += ')';
    } else {
      t.append(static_cast<std::size_t>(in.byte()) * 9, kind & 1 ? ' ' : 'x');
    }
  }
  return t;
}

void run_operations(Bytes& in) {
  std::vector<std::string> pushed;  // names this input pushed and has not popped
  auto check_level = [&] {
    check(vrax::detail::stack_level() == static_cast<std::int32_t>(pushed.size()) + 1,
          "the routine-name stack lost its balance");
  };
  while (!in.empty()) {
    switch (in.byte() % 15) {
      case 0:
        pushed.push_back(routine_name(in));
        vrax::E1PSH(pushed.back());
        break;
      case 1:
        for (int n = in.byte() % 64; n > 0; --n) {
          pushed.push_back(routine_name(in));
          vrax::E1PSH(pushed.back());
        }
        break;
      case 2:
        if (!pushed.empty()) {
          vrax::E1POP(pushed.back() + std::string(in.byte() % 3, ' '));
          pushed.pop_back();
        }
        break;
      case 3:
        vrax::E1POP(routine_name(in));  // a mismatch or an empty stack ends the process
        if (!pushed.empty()) pushed.pop_back();
        break;
      case 4:
        vrax::E1VALI(in.in(-2, 11), in.integer());
        break;
      case 5:
        vrax::E1VALR(in.in(-2, 11), in.real());
        break;
      case 6: {
        const std::int32_t number = in.in(-11, 11);
        vrax::E1VALL(number, in.text(600));
        break;
      }
      case 7: {
        const std::int32_t type = in.in(-2, 8);
        const std::int32_t code = counter(in);
        vrax::E1MES(type, code, message_template(in));
        break;
      }
      case 8: {
        const std::int32_t which = in.in(-1, 2);
        if (in.byte() & 1)
          vrax::N1RTY(which);
        else
          vrax::N1RCD(which);
        break;
      }
      case 9:
        vrax::E1SHOW();
        break;
      case 10: {
        std::int32_t code = counter(in);
        const std::int32_t value = in.integer(), lower = in.integer(), upper = in.integer();
        vrax::E1RNGI(value, routine_name(in), lower, upper, code);
        break;
      }
      case 11: {
        std::int32_t code = counter(in);
        const std::int32_t v1 = in.integer(), v2 = in.integer();
        const std::string n1 = routine_name(in), n2 = routine_name(in);
        vrax::E1ORDI(v1, n1, v2, n2, code);
        break;
      }
      case 12: {
        std::int32_t code = counter(in);
        const std::int32_t lower = in.integer(), count = in.integer(), ld = in.integer();
        // The name first, then the byte that may prefix it with "*": one order
        // of reading the input under every compiler.
        const std::string name = routine_name(in);
        std::string count_name = in.byte() & 1 ? "*" : "";
        count_name += name;
        vrax::E1DIMC(lower, count, count_name, ld, routine_name(in), code);
        break;
      }
      case 13: {
        std::int32_t unit = in.integer();
        vrax::UMACH(in.in(-4, 4), unit);
        break;
      }
      case 14: {
        const std::uint8_t which = in.byte() % 3;
        if (which == 0) {
          vrax::AMACH(in.in(-1, 9));
        } else if (which == 1) {
          vrax::IMACH(in.in(-1, 13));
        } else {
          const std::int32_t n = in.in(-2, 8), incx = in.in(-2, 3);
          std::vector<float> x = in.reals(n > 0 && incx > 0 ? (n - 1) * incx + 1 : 1, 16);
          vrax::ISANAN(n, x.data(), incx);
        }
        break;
      }
    }
    check_level();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vrax::fuzz::Session session;
  Bytes in(data, size);
  session.run([&] { run_operations(in); });
  return 0;
}
