# Reruns the generators of the committed tables and reference data into the
# folder OUT (a tree laid out as the source tree SOURCE) with PYTHON, and
# fails unless every file they write equals the committed one.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/tests/stats/data)
foreach(tool gen_special_tables gen_beta_bins gen_betai_grid gen_gamma_f64_tables gen_gamma_f64_reference
             gen_ziggurat_tables gen_distribution_tables)
  execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/${tool}.py --out ${OUT}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tools/${tool}.py failed (${status}):\n${errors}")
  endif()
endforeach()
execute_process(COMMAND ${PYTHON} ${SOURCE}/tests/stats/data/univariate_quantiles.py
                OUTPUT_FILE ${OUT}/tests/stats/data/univariate_quantiles.txt
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tests/stats/data/univariate_quantiles.py failed (${status}):\n${errors}")
endif()

file(GLOB_RECURSE generated RELATIVE ${OUT} ${OUT}/*)
list(LENGTH generated count)
if(count LESS 24)  # the files committed today
  message(FATAL_ERROR "the generators wrote ${count} files: ${generated}")
endif()
set(differing "")
foreach(path ${generated})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/${path} ${OUT}/${path}
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    execute_process(COMMAND diff -u ${SOURCE}/${path} ${OUT}/${path} OUTPUT_VARIABLE difference)
    string(APPEND differing "${path}:\n${difference}\n")
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "generated files differ from the committed ones:\n${differing}")
endif()
message(STATUS "${count} generated files equal the committed ones")
