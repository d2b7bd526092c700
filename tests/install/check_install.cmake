# Installs the build BUILD_DIR into WORK_DIR/prefix, checks the files that
# the package must hold, then configures and builds the consumer project
# SOURCE_DIR against it (with the build's toolchain and flags) and runs it
# (through EMULATOR when cross-built): its output must equal consumer.expected.
# On Linux the same consumer is also compiled by C_COMPILER with the flags
# of `pkg-config --cflags --libs vraxdll`, whose version must be VERSION.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

if(WINDOWS)
  set(expected_files VRAXDLL.dll libVRAXDLL.dll.a VRAXDLL.def vraxdll.h vrax.h VRAXDLL.bas
      vraxdll-config.cmake vraxdll-config-version.cmake README.md reference.md CHANGELOG.md)
  set(package_option -Dvraxdll_DIR=${prefix})
else()
  set(expected_files include/vraxdll.h include/vrax.h lib/libvraxdll.so lib/cmake/vraxdll/vraxdll-config.cmake
      lib/cmake/vraxdll/vraxdll-config-version.cmake lib/cmake/vraxdll/vraxdll-targets.cmake
      lib/pkgconfig/vraxdll.pc share/doc/vraxdll/README.md share/doc/vraxdll/reference.md
      share/doc/vraxdll/CHANGELOG.md)
  set(package_option -DCMAKE_PREFIX_PATH=${prefix})
endif()
foreach(name ${expected_files})
  if(NOT EXISTS ${prefix}/${name})
    message(FATAL_ERROR "the installation lacks ${name}")
  endif()
endforeach()

set(toolchain_option "")
if(TOOLCHAIN)
  set(toolchain_option -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/consumer -G ${GENERATOR} ${toolchain_option}
    ${package_option} "-DCMAKE_C_FLAGS=${C_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(READ ${SOURCE_DIR}/consumer.expected expected)
function(expect_consumer_output label)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out)
  string(REPLACE "\r\n" "\n" out "${out}")
  if(NOT status STREQUAL "0" OR NOT out STREQUAL expected)
    message(FATAL_ERROR "${label} exited with ${status} and printed:\n${out}\nexpected:\n${expected}")
  endif()
endfunction()
if(WINDOWS)
  expect_consumer_output("the consumer" ${emulator} ${WORK_DIR}/consumer/consumer.exe)
  message(STATUS "installed package found, linked and run")
  return()
endif()
expect_consumer_output("the consumer" ${WORK_DIR}/consumer/consumer)

# pkg-config, searching the installation only.
find_program(pkg_config NAMES pkg-config pkgconf REQUIRED)
set(pc_env ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${prefix}/lib/pkgconfig PKG_CONFIG_PATH=)
execute_process(COMMAND ${pc_env} ${pkg_config} --modversion vraxdll
                RESULT_VARIABLE status OUTPUT_VARIABLE pc_version ERROR_VARIABLE pc_error
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status STREQUAL "0" OR NOT pc_version STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config --modversion vraxdll gave '${pc_version}' (${pc_error}), expected ${VERSION}")
endif()
execute_process(COMMAND ${pc_env} ${pkg_config} --cflags --libs vraxdll
                RESULT_VARIABLE status OUTPUT_VARIABLE pc_flags ERROR_VARIABLE pc_error
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "pkg-config --cflags --libs vraxdll failed: ${pc_error}")
endif()
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS}")
separate_arguments(linker_flags UNIX_COMMAND "${LINKER_FLAGS}")
run(${C_COMPILER} ${c_flags} ${SOURCE_DIR}/consumer.c ${pc_flags} ${linker_flags}
    -o ${WORK_DIR}/consumer-pkg-config)
expect_consumer_output("the consumer built with pkg-config"
  ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib ${WORK_DIR}/consumer-pkg-config)
message(STATUS "installed package found, linked and run, through CMake and through pkg-config (${pc_flags})")
