# Fails if the built library takes an elementary function from the C
# library: natively (NM, LIBRARY) if the shared library imports one, on
# Windows (MAP) if the DLL's link map shows one linked in, from mingw-w64's
# static runtime or imported from a system DLL.  The library computes every
# function that is not exact in IEEE arithmetic itself (src/math); sqrt,
# fabs, floor, trunc, frexp and ldexp are exact and may come from anywhere.
# fma is listed too: the fused variant uses the CPU's instruction, and a call
# would mean that it was compiled without it.
set(names acos asin atan atan2 cos sin tan sincos acosh asinh atanh cosh sinh tanh
          exp exp2 exp10 expm1 pow pow10 log log2 log10 log1p cbrt hypot
          erf erfc lgamma lgamma_r tgamma gamma j0 j1 jn y0 y1 yn fma)
list(JOIN names "|" alternatives)
# The C names as they appear: with a float or long double suffix, glibc's
# internal prefixes and suffixes, or the import prefixes of Windows.
set(pattern "(__imp_|_imp__|__)?(${alternatives})(f|l)?(_finite)?")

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
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*[A-Za-z][ \t]+([^ \t@]+)")
      set(symbol ${CMAKE_MATCH_1})
      if(symbol MATCHES "^${pattern}$")
        list(APPEND found "${symbol}")
      endif()
    endif()
  endforeach()
  set(what "imported from the C library")
elseif(MAP)
  if(NOT EXISTS ${MAP})
    message(FATAL_ERROR "no link map ${MAP}")
  endif()
  file(READ ${MAP} map)
  # Archive members are listed with the symbol that pulled them in, in
  # parentheses: "libmingwex.a(lib32_libmingwex_a-log1p.o)" then
  # "   objects.a(incomplete_beta.cpp.obj) (log1p)".
  string(REGEX MATCHALL "\\(${pattern}\\)" references "${map}")
  string(REGEX MATCHALL "[-(/]${pattern}\\.o\\)" members "${map}")
  list(APPEND found ${references} ${members})
  set(what "linked from the C runtime")
else()
  message(FATAL_ERROR "give NM and LIBRARY, NM_LISTING, or MAP")
endif()
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "elementary functions ${what}: ${found}")
endif()
message(STATUS "no elementary function ${what}")
