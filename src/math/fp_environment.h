// The floating-point control settings the library's arithmetic assumes, and
// a scope that sets them for the length of one call from a host.  A host may
// run with a directed rounding mode, with flush-to-zero and
// denormals-are-zero, or with exceptions unmasked; every entry point
// constructs a DefaultFloatingPointScope first, so every result has the bits
// of the default settings, and the host gets its own control bits back on
// every way out.  The status flags keep whatever the call raised.
//
// The SSE control and status register (MXCSR): round to nearest, FTZ and
// DAZ off, all six exceptions masked (0x1F80, the status flags aside).  On
// x86 also the x87 control word's rounding field and exception masks: the
// library does no x87 arithmetic, but the 32-bit build's 64-bit integer
// conversions load and store through the x87 registers, and those stores
// round by the rounding field and may raise the invalid and inexact
// exceptions; and the C library's formatting of the numbers in reports
// (glibc's %E) takes its rounding direction from the x87 rounding field on
// 64-bit x86 as well.  The precision field is left as the host set it: it
// applies to x87 arithmetic only, never to loads and stores, and its
// start-up value differs between host run-times.
//
// The sixteen exports, whose calls are short, run their bodies through
// DefaultFloatingPointScope::run: the usual path, a host with the default
// settings, costs one read of MXCSR (and in the 32-bit build of the x87
// control word), a compare and a branch, and needs no stack frame; any other
// host's call runs the body again out of line under a scope.  On 64-bit x86
// that test reads MXCSR only: hosts set the rounding mode in both registers
// (fesetround does), and the scope then resets the x87 fields as well.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <xmmintrin.h>
#define VRAX_MATH_HAS_MXCSR 1
#endif
#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
#define VRAX_MATH_HAS_X87_CONTROL 1
#if defined(_WIN32) && defined(__i386__)
#include <float.h>
#endif
#endif

namespace vrax::math {

// The control bits of MXCSR the library's arithmetic assumes; the low six
// bits are the status flags, which are not compared.
inline constexpr std::uint32_t kDefaultMxcsr = 0x1F80u;
inline constexpr std::uint32_t kMxcsrStatusFlags = 0x003Fu;
// The x87 control word's rounding field (bits 10 and 11, 00: to nearest)
// and exception masks (bits 0 to 5, all set: masked).
inline constexpr std::uint16_t kX87ComparedBits = 0x0C3Fu;
inline constexpr std::uint16_t kX87DefaultBits = 0x003Fu;

// The host's settings, as the entry that changed them found them.
struct CallerFloatingPoint {
  bool held = false;
  std::uint32_t mxcsr = 0;
  std::uint16_t x87_control = 0;
};

namespace detail {

// The calling thread's record of the host's settings while an entry runs
// under changed ones: the path that ends the process restores them from
// here before the process-ending service runs host code.
inline thread_local CallerFloatingPoint caller_floating_point;

#if defined(VRAX_MATH_HAS_X87_CONTROL)
inline std::uint16_t read_x87_control() {
  std::uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

#if defined(_WIN32) && defined(__i386__)
// The 32-bit DLL writes the fields through the C run-time's _control87,
// which leaves the precision field alone; the library's own code then holds
// no x87 control write but the conversions' truncation sequence.  The
// hardware fields are translated into the run-time's flags.
inline void write_x87_fields(std::uint16_t word) {
  unsigned int flags = static_cast<unsigned int>(word & 0x0C00u) >> 2;  // RC 01/10/11: _RC_DOWN/_UP/_CHOP
  if (word & 0x01u) flags |= _EM_INVALID;
  if (word & 0x02u) flags |= _EM_DENORMAL;
  if (word & 0x04u) flags |= _EM_ZERODIVIDE;
  if (word & 0x08u) flags |= _EM_OVERFLOW;
  if (word & 0x10u) flags |= _EM_UNDERFLOW;
  if (word & 0x20u) flags |= _EM_INEXACT;
  _control87(flags, _MCW_RC | _MCW_EM);
}
inline void clear_x87_exceptions() { _clearfp(); }
#else
inline void write_x87_fields(std::uint16_t word) {
  const std::uint16_t control =
      static_cast<std::uint16_t>((read_x87_control() & ~kX87ComparedBits) | (word & kX87ComparedBits));
  __asm__ volatile("fldcw %0" : : "m"(control));
}
inline void clear_x87_exceptions() { __asm__ volatile("fnclex"); }
#endif

// Pending x87 exceptions that the call raised would trap at the host's next
// x87 instruction once the host's unmasked exceptions are back: they are
// cleared first in that case.
inline void restore_x87_control(std::uint16_t word) {
  if ((word & kX87DefaultBits) != kX87DefaultBits) clear_x87_exceptions();
  write_x87_fields(word);
}
#endif

// Puts back the host's control bits, keeping the status flags as they are.
// The x87 word goes first: the run-time's write may set MXCSR's fields too.
inline void restore(const CallerFloatingPoint& caller) {
#if defined(VRAX_MATH_HAS_X87_CONTROL)
  restore_x87_control(caller.x87_control);
#endif
#if defined(VRAX_MATH_HAS_MXCSR)
  _mm_setcsr((caller.mxcsr & ~kMxcsrStatusFlags) | (_mm_getcsr() & kMxcsrStatusFlags));
#endif
}

// The slow path: records the host's settings and sets the defaults.
[[gnu::noinline, gnu::cold]] inline void set_defaults(std::uint32_t mxcsr, std::uint16_t x87_control) {
  CallerFloatingPoint& caller = caller_floating_point;
  caller.held = true;
  caller.mxcsr = mxcsr;
  caller.x87_control = x87_control;
#if defined(VRAX_MATH_HAS_X87_CONTROL)
  write_x87_fields(kX87DefaultBits);
#endif
#if defined(VRAX_MATH_HAS_MXCSR)
  _mm_setcsr(kDefaultMxcsr | (mxcsr & kMxcsrStatusFlags));
#endif
}

[[gnu::noinline, gnu::cold]] inline void restore_held() {
  CallerFloatingPoint& caller = caller_floating_point;
  caller.held = false;
  restore(caller);
}

// True when MXCSR (and in the 32-bit build the x87 control word) holds the
// default settings.
[[gnu::always_inline]] inline bool default_floating_point_in_force() {
#if defined(VRAX_MATH_HAS_MXCSR)
  std::uint32_t differs = (_mm_getcsr() & ~kMxcsrStatusFlags) ^ kDefaultMxcsr;
#if defined(VRAX_MATH_HAS_X87_CONTROL) && defined(__i386__)
  differs |= static_cast<std::uint32_t>((read_x87_control() & kX87ComparedBits) ^ kX87DefaultBits);
#endif
  return differs == 0;
#else
  return true;
#endif
}

}  // namespace detail

// Sets the default settings for its lifetime when the host's differ, and
// puts the host's back when it ends.  Nested scopes find the defaults set
// and do nothing.
class DefaultFloatingPointScope {
 public:
  DefaultFloatingPointScope() noexcept {
#if defined(VRAX_MATH_HAS_MXCSR)
    const std::uint32_t mxcsr = _mm_getcsr();
    std::uint32_t differs = (mxcsr & ~kMxcsrStatusFlags) ^ kDefaultMxcsr;
    std::uint16_t x87_control = 0;
#if defined(VRAX_MATH_HAS_X87_CONTROL)
    x87_control = detail::read_x87_control();
    differs |= static_cast<std::uint32_t>((x87_control & kX87ComparedBits) ^ kX87DefaultBits);
#endif
    changed_ = differs != 0;
    if (__builtin_expect(changed_, 0)) detail::set_defaults(mxcsr, x87_control);
#endif
  }
  ~DefaultFloatingPointScope() {
    if (__builtin_expect(changed_, 0)) detail::restore_held();
  }
  DefaultFloatingPointScope(const DefaultFloatingPointScope&) = delete;
  DefaultFloatingPointScope& operator=(const DefaultFloatingPointScope&) = delete;

  // For the path that ends the process: puts back the host's settings if
  // an entry changed them, so the host's exit handlers run under its own.
  static void restore_caller() {
    if (detail::caller_floating_point.held) detail::restore_held();
  }

  // body() under the default settings, with the host's put back afterwards:
  // the usual path is the test alone, any other runs the body out of line
  // under a scope.  The body comes by value: a closure of the export's
  // argument pointers, passed in registers, so that the usual path needs
  // no copy of it.
  template <class Body>
  [[gnu::always_inline]] static auto run(Body body) {
    if (__builtin_expect(!detail::default_floating_point_in_force(), 0)) return run_under_scope(body);
    return body();
  }

 private:
  template <class Body>
  [[gnu::noinline, gnu::cold]] static auto run_under_scope(Body body) {
    const DefaultFloatingPointScope scope;
    return body();
  }

  bool changed_ = false;
};

}  // namespace vrax::math
