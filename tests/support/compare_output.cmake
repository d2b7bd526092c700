# Runs PROGRAM (through EMULATOR when cross-built) with ARGS ("|"-separated)
# and fails unless it exits with status 0 and its standard output equals the
# file EXPECTED exactly.  Windows line ends (CR LF) are read as LF.
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${emulator} ${PROGRAM} ${args}
                OUTPUT_VARIABLE actual RESULT_VARIABLE status
                TIMEOUT 120)
string(REPLACE "\r\n" "\n" actual "${actual}")
file(READ ${EXPECTED} expected)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status}, expected 0; output:\n${actual}")
endif()
if(NOT actual STREQUAL expected)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/actual-output.txt "${actual}")
  execute_process(COMMAND diff -u ${EXPECTED} ${CMAKE_CURRENT_BINARY_DIR}/actual-output.txt
                  OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${difference}")
endif()
