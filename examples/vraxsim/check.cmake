# Checks of the vraxsim program (through EMULATOR when cross-built):
#   MODE=report   run with ARGS ("|"-separated); standard output must equal
#                 EXPECTED and, with EXPECTED_SVG, the picture written by
#                 --svg must equal that file byte for byte
#   MODE=options  bad command lines fail with status 2 and their message;
#                 --help succeeds, also after the largest --iterations; an
#                 SVG file that cannot be written fails before the study runs
#   MODE=memory   a sample that cannot be obtained fails with its message
#                 (native only: the run is limited to 256 MB of address space)
#   MODE=clock    a run without --seed prints its clock seed, and a run with
#                 that seed prints the same report
#   MODE=bad_correlations  bad --correlations files fail with status 2 and
#                 their message, before the study runs
#   MODE=achieved a run with ARGS whose report lists the file's pairs must
#                 achieve every target rank correlation within 3 / sqrt(n)
string(REPLACE "|" ";" emulator "${EMULATOR}")

function(run_vraxsim status_var out_var err_var)
  execute_process(COMMAND ${emulator} ${PROGRAM} ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 300)
  string(REPLACE "\r\n" "\n" out "${out}")
  set(${status_var} "${status}" PARENT_SCOPE)
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

function(expect_same label expected_file actual)
  file(READ ${expected_file} expected)
  if(NOT actual STREQUAL expected)
    get_filename_component(name ${expected_file} NAME)
    file(WRITE ${WORK_DIR}/actual-${name} "${actual}")
    execute_process(COMMAND diff -u ${expected_file} ${WORK_DIR}/actual-${name}
                    OUTPUT_VARIABLE difference)
    message(FATAL_ERROR "${label} differs from ${expected_file}:\n${difference}")
  endif()
endfunction()

if(MODE STREQUAL "report")
  string(REPLACE "|" ";" args "${ARGS}")
  if(EXPECTED_SVG)
    get_filename_component(svg_name ${EXPECTED_SVG} NAME)
    set(svg ${WORK_DIR}/${svg_name})
    file(REMOVE ${svg})
    list(APPEND args --svg ${svg})
  endif()
  run_vraxsim(status out err ${args})
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status}, expected 0:\n${out}${err}")
  endif()
  expect_same("the report" ${EXPECTED} "${out}")
  if(EXPECTED_SVG)
    file(READ ${svg} picture)
    expect_same("the picture" ${EXPECTED_SVG} "${picture}")
  endif()

elseif(MODE STREQUAL "options")
  # The keyed generator's limit: 10^8 iterations, 10^7 in a 32-bit host.
  set(keyed_limit ${KEYED_LIMIT})
  # case name | arguments (comma-separated) | text the message must contain
  set(cases
    "no value|--seed|--seed needs a value"
    "seed zero|--seed,0|--seed must be a whole number from 1 to 2147483646 (got '0')"
    "seed too large|--seed=2147483647|--seed must be a whole number from 1 to 2147483646"
    "seed not a number|--seed,12x|--seed must be a whole number from 1 to 2147483646 (got '12x')"
    "too few iterations|--iterations,99|--iterations must be a whole number from 100 to 10000000 (got '99')"
    "too many iterations|--iterations=10000001|--iterations must be a whole number from 100 to 10000000"
    "tolerance one|--tolerance,1|--tolerance must be a number above 0 and below 1 (got '1')"
    "tolerance not a number|--tolerance=abc|--tolerance must be a number above 0 and below 1"
    "empty file name|--svg=|--svg needs a file name"
    "unknown option|--seeds,3|unknown option (got '--seeds')"
    "unknown generator|--generator,philox|--generator must be lehmer or keyed (got 'philox')"
    "unknown sampling|--sampling=stratified|--sampling must be random or lhs (got 'stratified')"
    "lhs with lehmer|--generator,lehmer,--sampling,lhs|--sampling lhs and --correlations need the keyed generator"
    "too many lehmer iterations|--iterations,20000000|--iterations must be a whole number from 100 to 10000000 (got '20000000')"
    "too many keyed iterations|--generator,keyed,--iterations,${keyed_limit}1|--iterations must be a whole number from 100 to ${keyed_limit} with the keyed generator (got '${keyed_limit}1')"
    "keyed iterations not a number|--iterations,1e5,--generator,keyed|--iterations must be a whole number from 100 to ${keyed_limit} with the keyed generator (got '1e5')"
    "one replicate|--replicates,1|--replicates must be a whole number from 2 to 1000 (got '1')"
    "replicates not dividing|--sampling,lhs,--iterations,1000,--replicates,7|--iterations must be a multiple of --replicates with --sampling lhs"
    "empty correlations name|--correlations=|--correlations needs a file name"
    "stray argument|5000|unknown argument (got '5000')")
  foreach(case ${cases})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 arg_text)
    list(GET fields 2 message)
    string(REPLACE "," ";" args "${arg_text}")
    run_vraxsim(status out err ${args})
    if(NOT status STREQUAL "2")
      message(FATAL_ERROR "${name}: exit status ${status}, expected 2")
    endif()
    string(FIND "${err}" "vraxsim: ${message}" at)
    string(FIND "${err}" "usage: vraxsim" usage_at)
    if(at LESS 0 OR usage_at LESS 0 OR NOT out STREQUAL "")
      message(FATAL_ERROR "${name}: expected 'vraxsim: ${message}' and the usage line on "
                          "standard error only, got:\n${err}\nstandard output:\n${out}")
    endif()
  endforeach()

  # --help after an option stops before the study runs: the largest count
  # is accepted without running it.
  foreach(args "--help" "--iterations;10000000;--help")
    run_vraxsim(status out err ${args})
    string(FIND "${out}" "--iterations N  number of iterations, 100 to 10000000 (default 5000)" at)
    if(NOT status STREQUAL "0" OR at LESS 0 OR NOT err STREQUAL "")
      message(FATAL_ERROR "${args}: exit status ${status}, output:\n${out}${err}")
    endif()
  endforeach()

  # An SVG file that cannot be written fails before the study runs: status
  # 1, the message, and no report.
  foreach(svg ${WORK_DIR}/no-such-folder/x.svg ${WORK_DIR})
    run_vraxsim(status out err --seed 1 --iterations 100 --svg ${svg})
    string(FIND "${err}" "vraxsim: cannot write ${svg}: " at)
    if(NOT status STREQUAL "1" OR at LESS 0 OR NOT out STREQUAL "")
      message(FATAL_ERROR "unwritable SVG ${svg}: exit status ${status}, standard error:\n${err}\n"
                          "standard output (must be empty):\n${out}")
    endif()
  endforeach()
  message(STATUS "bad options are refused with their messages")

elseif(MODE STREQUAL "memory")
  execute_process(COMMAND sh -c "ulimit -v 262144 && exec \"$0\" \"$@\"" ${PROGRAM}
                          --seed 1 --iterations 10000000
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 300)
  set(message "vraxsim: cannot obtain the 360000000 bytes of memory for 10000000 iterations\n")
  if(NOT status STREQUAL "1" OR NOT err STREQUAL message OR NOT out STREQUAL "")
    message(FATAL_ERROR "exit status ${status} (expected 1), standard error:\n${err}\n"
                        "standard output (must be empty):\n${out}")
  endif()
  message(STATUS "a sample that cannot be obtained is refused with its message")

elseif(MODE STREQUAL "clock")
  run_vraxsim(status first err --iterations 100)
  string(REGEX MATCH "\nseed ([0-9]+), from the clock \\(repeat the run with --seed ([0-9]+)\\)\n"
         line "${first}")
  if(NOT status STREQUAL "0" OR NOT line OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
    message(FATAL_ERROR "no clock seed line in:\n${first}")
  endif()
  set(seed ${CMAKE_MATCH_1})
  run_vraxsim(status again err --iterations 100 --seed ${seed})
  string(REPLACE ", from the clock (repeat" " (repeat" first "${first}")
  if(NOT status STREQUAL "0" OR NOT again STREQUAL first)
    message(FATAL_ERROR "the run with --seed ${seed} differs:\n${again}\nfrom:\n${first}")
  endif()
  message(STATUS "clock seed ${seed} repeats")

elseif(MODE STREQUAL "bad_correlations")
  # case name | the file's lines ("^"-separated) | text the message must contain
  set(good "duration (days) productivity factor -0.5")
  set(cases
    "unknown first name|${good}^duration productivity factor 0.2|${WORK_DIR}/bad.txt, line 2: the line does not start with an input's name (got 'duration productivity factor 0.2')"
    "unknown second name|crew cost (per day)  price 0.2|line 1: the second name is not an input's name (got 'price 0.2')"
    "value above 1|# comment^^crew cost (per day) exchange rate A 1.5|line 3: the value must be from -1 to 1 (got '1.5')"
    "value below -1|exchange rate A exchange rate B -1.01|line 1: the value must be from -1 to 1 (got '-1.01')"
    "value not a number|exchange rate A exchange rate B high|the value is not a number (got 'high')"
    "no value|exchange rate A exchange rate B|line 1: the second name is not an input's name (got 'exchange rate B')"
    "trailing text|exchange rate A exchange rate B 0.5 0.2|the value is not a number (got '0.5 0.2')"
    "same input twice|exchange rate A exchange rate A 0.5|line 1: the two names are the same input"
    "pair twice, other value|${good}^productivity factor duration (days) -0.4|line 2: the pair is given twice with different values")
  foreach(case ${cases})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 lines)
    list(GET fields 2 message)
    string(REPLACE "^" "\n" text "${lines}")
    file(WRITE ${WORK_DIR}/bad.txt "${text}\n")
    run_vraxsim(status out err --seed 1 --iterations 100 --correlations ${WORK_DIR}/bad.txt)
    string(FIND "${err}" "${message}" at)
    if(NOT status STREQUAL "2" OR at LESS 0 OR NOT out STREQUAL "")
      message(FATAL_ERROR "${name}: exit status ${status} (expected 2), expected '${message}', got:\n"
                          "${err}\nstandard output (must be empty):\n${out}")
    endif()
  endforeach()
  # The same pair twice with the same value is accepted.
  file(WRITE ${WORK_DIR}/twice.txt "${good}\nproductivity factor duration (days) -0.5\n")
  run_vraxsim(status out err --seed 1 --iterations 100 --correlations ${WORK_DIR}/twice.txt)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "a pair given twice alike: exit status ${status}:\n${err}")
  endif()
  run_vraxsim(status out err --iterations 100 --correlations ${WORK_DIR}/no-such-file.txt)
  string(FIND "${err}" "vraxsim: cannot read ${WORK_DIR}/no-such-file.txt: " at)
  if(NOT status STREQUAL "2" OR at LESS 0)
    message(FATAL_ERROR "a missing file: exit status ${status}:\n${err}")
  endif()
  # Targets that no sample can have (two pairs at 0.9 and the third at -0.9)
  # are repaired, and the report prints the library's warning.
  file(WRITE ${WORK_DIR}/repaired.txt "duration (days) productivity factor 0.9\n"
       "duration (days) crew cost (per day) 0.9\nproductivity factor crew cost (per day) -0.9\n")
  run_vraxsim(status out err --seed 1 --iterations 100 --sampling lhs --correlations
              ${WORK_DIR}/repaired.txt)
  string(FIND "${out}" "  the target was repaired, the library's warning:\n *** WARNING ERROR 1 from vrax_rank_correlate." at)
  if(NOT status STREQUAL "0" OR at LESS 0)
    message(FATAL_ERROR "a target to repair: exit status ${status}, no warning in:\n${out}${err}")
  endif()
  message(STATUS "bad correlations files are refused with their messages")

elseif(MODE STREQUAL "achieved")
  string(REPLACE "|" ";" args "${ARGS}")
  run_vraxsim(status out err ${args})
  string(REGEX MATCH "project cost study, ([0-9]+) iterations" line "${out}")
  set(n ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "target [-+][0-9.]+  achieved [-+][0-9.]+" pairs "${out}")
  list(LENGTH pairs count)
  if(NOT status STREQUAL "0" OR NOT n OR count LESS 1)
    message(FATAL_ERROR "exit status ${status}, no pairs in the report:\n${out}${err}")
  endif()
  foreach(pair ${pairs})
    string(REGEX MATCH "target ([-+][0-9.]+)  achieved ([-+][0-9.]+)" ignored "${pair}")
    set(target ${CMAKE_MATCH_1})
    set(achieved ${CMAKE_MATCH_2})
    # |achieved - target| <= 3 / sqrt(n), compared as (difference)^2 n <= 9
    # in units of 10^-4, the report's last digit.
    string(REPLACE "." "" t "${target}")
    string(REPLACE "." "" a "${achieved}")
    string(REPLACE "+" "" t "${t}")
    string(REPLACE "+" "" a "${a}")
    math(EXPR d "${a} - ${t}")
    math(EXPR lhs "${d} * ${d} * ${n}")
    if(lhs GREATER 900000000)
      message(FATAL_ERROR "${pair}: further than 3 / sqrt(${n}) from the target:\n${out}")
    endif()
  endforeach()
  message(STATUS "${count} target rank correlations achieved within 3 / sqrt(${n})")

else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
