# Installs the build BUILD_DIR into WORK_DIR/prefix, checks the files that
# the package must hold, then configures and builds the consumer project
# SOURCE_DIR against it (with the build's toolchain and flags) and runs it
# (through EMULATOR when cross-built): its output must equal consumer.expected.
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
  set(expected_files VRAXDLL.dll libVRAXDLL.dll.a VRAXDLL.def vraxdll.h
      vraxdll-config.cmake vraxdll-config-version.cmake)
  set(package_option -Dvraxdll_DIR=${prefix})
else()
  set(expected_files include/vraxdll.h lib/libvraxdll.so lib/cmake/vraxdll/vraxdll-config.cmake
      lib/cmake/vraxdll/vraxdll-config-version.cmake lib/cmake/vraxdll/vraxdll-targets.cmake)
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
if(WINDOWS)
  set(program ${WORK_DIR}/consumer/consumer.exe)
else()
  set(program ${WORK_DIR}/consumer/consumer)
endif()
execute_process(COMMAND ${emulator} ${program} RESULT_VARIABLE status OUTPUT_VARIABLE out)
string(REPLACE "\r\n" "\n" out "${out}")
file(READ ${SOURCE_DIR}/consumer.expected expected)
if(NOT status STREQUAL "0" OR NOT out STREQUAL expected)
  message(FATAL_ERROR "the consumer exited with ${status} and printed:\n${out}\nexpected:\n${expected}")
endif()
message(STATUS "installed package found, linked and run")
