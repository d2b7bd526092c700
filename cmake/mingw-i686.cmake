# Cross build of the 32-bit Windows DLL with Debian's mingw-w64 toolchain.
# The -posix compiler is used because GoogleTest needs std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
# Fortran for the Fortran example only, and only where it is installed
# (-posix, as C and C++); without it the example is left out.
find_program(VRAX_FORTRAN_CROSS_COMPILER i686-w64-mingw32-gfortran-posix)
if(VRAX_FORTRAN_CROSS_COMPILER)
  set(CMAKE_Fortran_COMPILER ${VRAX_FORTRAN_CROSS_COMPILER})
endif()
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(VRAX_DLLTOOL i686-w64-mingw32-dlltool)
set(VRAX_OBJDUMP i686-w64-mingw32-objdump)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Tests run under wine through a wrapper that keeps one prefix and one server.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tools/wine.sh;run")
