# Runs PROGRAM with ARGS (","-separated) and fails unless it exits with
# status 1 and its standard error holds MESSAGE.
string(REPLACE "," ";" args "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${args} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out
                TIMEOUT 60)
string(FIND "${err}" "${MESSAGE}" at)
if(NOT status STREQUAL "1" OR at LESS 0)
  message(FATAL_ERROR "exit status ${status}, expected 1 with '${MESSAGE}'; standard error:\n${err}")
endif()
message(STATUS "refused: ${err}")
