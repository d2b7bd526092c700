# Fails if the built library takes a math function from the C library that
# is not on the list below: natively (NM, LIBRARY) if the shared library
# imports one, on Windows (MAP) if the DLL's link map shows one linked in,
# from mingw-w64's static runtime or imported from a system DLL.  The library
# computes every function that is not exact in IEEE arithmetic itself
# (src/math); what it may take from the C library is listed, one symbol at a
# time, and anything else that libm, msvcrt or mingwex provide fails, so a new
# name (lgammaf_r, cexp, a C23 function) cannot slip past a list of bad ones.

cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)

# The symbols the library may import, and why each gives the same bits on
# every C library.
set(allowed
    floor    # rounds to an integral value, which is representable: exact
    trunc    # likewise
    frexp    # splits off the exponent: exact
    frexpf   # likewise, in single precision
    ldexp    # scales by a power of two: exact, or the one correctly rounded subnormal
    ldexpf   # likewise, in single precision
    sqrt     # correctly rounded by IEEE 754: one answer
    sqrtf    # likewise
    fabs     # clears the sign bit: exact
    fabsf    # likewise
    _fpreset # mingw-w64's start-up resets the FP control word: no arithmetic
    # The floating-point environment: they read and write the control and
    # status registers (rounding mode, exception flags) and compute nothing.
    fegetenv fesetenv feholdexcept feupdateenv fegetround fesetround
    feclearexcept fetestexcept fegetexceptflag fesetexceptflag
    _controlfp _control87 __control87_2 _statusfp _clearfp)

# Every function of libm, msvcrt's and mingwex's math and complex.h: C99,
# the C23 additions, glibc's and msvcrt's own.  A symbol is one of them if it
# is one of these names with a float, long double or _FloatN suffix, glibc's
# _r (reentrant) or _finite (internal) variant, or msvcrt's leading _ or _CI.
set(math_names
    acos asin atan atan2 cos sin tan sincos acosh asinh atanh cosh sinh tanh
    acospi asinpi atanpi atan2pi cospi sinpi tanpi
    exp exp2 exp10 expm1 exp2m1 exp10m1 pow pow10 pown powr compoundn rootn rsqrt
    log log2 log10 log1p logp1 log2p1 log10p1 logb ilogb llogb cbrt hypot sqrt
    erf erfc lgamma tgamma gamma j0 j1 jn y0 y1 yn
    fabs floor ceil trunc round roundeven lround llround rint lrint llrint nearbyint
    frexp ldexp scalb scalbn scalbln modf fmod remainder remquo drem significand
    copysign chgsign nan nextafter nexttoward nextup nextdown fdim fmax fmin fma
    fmaximum fminimum fmaximum_num fminimum_num fmaximum_mag fminimum_mag
    fmaxmag fminmag fromfp fromfpx ufromfp ufromfpx canonicalize
    getpayload setpayload setpayloadsig totalorder totalordermag
    fadd fsub fmul fdiv ffma fsqrt dadd dsub dmul ddiv dfma dsqrt
    fpclassify fpclass signbit isnan isinf finite issignaling iseqsig
    cabs carg cimag creal conj cproj cacos casin catan ccos csin ctan
    cacosh casinh catanh ccosh csinh ctanh cexp clog clog10 cpow csqrt
    fegetenv fesetenv feholdexcept feupdateenv fegetround fesetround
    feclearexcept fetestexcept fegetexceptflag fesetexceptflag feraiseexcept
    feenableexcept fedisableexcept fegetexcept fegetmode fesetmode fesetexcept
    fetestexceptflag fpreset controlfp control87 control87_2 statusfp clearfp
    matherr)
list(JOIN math_names "|" alternatives)
set(math_pattern "^(__|_|_CI)?(${alternatives})(f|l|f16|f32|f64|f128|f32x|f64x)?(_r)?(_finite)?$")

# found gets every symbol of `candidates` that is a math function and not
# allowed, the import prefixes of Windows (__imp_, _imp__) taken off.
function(math_not_allowed candidates found)
  set(out "")
  foreach(symbol ${candidates})
    string(REGEX REPLACE "^(__imp_|_imp__)" "" name "${symbol}")
    if(name MATCHES "${math_pattern}" AND NOT name IN_LIST allowed)
      list(APPEND out "${name}")
    endif()
  endforeach()
  set(${found} ${out} PARENT_SCOPE)
endfunction()

set(found "")
if(NM OR NM_LISTING)
  if(NM_LISTING)  # a saved listing, for the check's own test
    file(READ ${NM_LISTING} dump)
  else()
    execute_process(COMMAND ${NM} -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "nm failed on ${LIBRARY}")
    endif()
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${dump}")
  set(symbols "")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*[A-Za-z][ \t]+([^ \t@]+)")
      list(APPEND symbols "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  math_not_allowed("${symbols}" found)
  set(what "imported from the C library")
elseif(MAP)
  if(NOT EXISTS ${MAP})
    message(FATAL_ERROR "no link map ${MAP}")
  endif()
  file(READ ${MAP} map)
  # Archive members are listed with the symbol that pulled them in, in
  # parentheses: "libmingwex.a(lib32_libmingwex_a-log1p.o)" then
  # "   objects.a(incomplete_beta.cpp.obj) (log1p)".  Both are read: the
  # symbols in parentheses, and the members named after their function.
  string(REGEX MATCHALL "\\([A-Za-z_][A-Za-z0-9_]*\\)" references "${map}")
  string(REGEX MATCHALL "[-(/][A-Za-z_][A-Za-z0-9_]*\\.o\\)" members "${map}")
  set(symbols "")
  foreach(item ${references} ${members})
    string(REGEX REPLACE "^[-(/]|(\\.o)?\\)$" "" item "${item}")
    list(APPEND symbols "${item}")
  endforeach()
  math_not_allowed("${symbols}" found)
  set(what "linked from the C runtime")
else()
  message(FATAL_ERROR "give NM and LIBRARY, NM_LISTING, or MAP")
endif()
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "math functions off the allowed list ${what}: ${found}")
endif()
message(STATUS "no math function off the allowed list ${what}")
