# Reads the one list of exports (exports.txt) and writes what the build
# needs from it into ${PROJECT_BINARY_DIR}/exports:
#   VRAXDLL.def      the 32-bit DLL's exports: NAME@bytes @ordinal
#   VRAXDLL64.def    the 64-bit DLL's: NAME @ordinal (x64 has no decoration)
#   vraxdll.map      the version script of libvraxdll.so: these names only
#   export_list.inc  VRAX_HOST_EXPORT(ordinal, name) per export, for the test host
# Only the lines whose state is "exported" go into them; "declared" lines
# wait for their implementation.  A malformed table stops the configuration.
set(VRAX_EXPORT_TABLE ${PROJECT_SOURCE_DIR}/exports.txt)
set(VRAX_EXPORTS_DIR ${PROJECT_BINARY_DIR}/exports)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VRAX_EXPORT_TABLE})

file(STRINGS ${VRAX_EXPORT_TABLE} vrax_table_lines)
set(vrax_expected_ordinal 1)
set(vrax_names "")
set(vrax_def32 "")
set(vrax_def64 "")
set(vrax_map "")
set(vrax_host_list "")
foreach(line IN LISTS vrax_table_lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+([0-9]+)[ \t]+([A-Za-z0-9_]+\\.h)[ \t]+(exported|declared)[ \t]*$")
    message(FATAL_ERROR "exports.txt: malformed line '${line}' "
                        "(expected: ordinal name bytes header exported|declared)")
  endif()
  set(ordinal ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  set(bytes ${CMAKE_MATCH_3})
  set(state ${CMAKE_MATCH_5})
  if(NOT ordinal EQUAL vrax_expected_ordinal)
    message(FATAL_ERROR "exports.txt: ${name} has ordinal ${ordinal}, expected ${vrax_expected_ordinal}")
  endif()
  if(name IN_LIST vrax_names)
    message(FATAL_ERROR "exports.txt: ${name} is listed twice")
  endif()
  math(EXPR remainder "${bytes} % 4")
  if(NOT remainder EQUAL 0)
    message(FATAL_ERROR "exports.txt: ${name} has ${bytes} argument bytes, not a multiple of 4")
  endif()
  list(APPEND vrax_names ${name})
  math(EXPR vrax_expected_ordinal "${ordinal} + 1")
  if(state STREQUAL "exported")
    string(APPEND vrax_def32 "${name}@${bytes} @${ordinal}\n")
    string(APPEND vrax_def64 "${name} @${ordinal}\n")
    string(APPEND vrax_map "    ${name};\n")
    string(APPEND vrax_host_list "VRAX_HOST_EXPORT(${ordinal}, ${name})\n")
  endif()
endforeach()

# Writes TEXT to FILE only when it differs from what is there, so that an
# unchanged table relinks nothing.
function(vrax_write_if_changed file text)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()

set(vrax_generated "generated from the export table exports.txt of the source tree")
vrax_write_if_changed(${VRAX_EXPORTS_DIR}/VRAXDLL.def
"; Exports of the 32-bit VRAXDLL.dll (${vrax_generated}).
; Each line is a stdcall name, where the number after @ is the size of the
; arguments in bytes, and its fixed ordinal; the DLL is linked with
; --kill-at, so it exports the names undecorated.
LIBRARY VRAXDLL
EXPORTS
${vrax_def32}")
vrax_write_if_changed(${VRAX_EXPORTS_DIR}/VRAXDLL64.def
"; Exports of the 64-bit VRAXDLL.dll (${vrax_generated}).
; Each line is a name and its fixed ordinal; x64 has one calling
; convention and no name decoration.
LIBRARY VRAXDLL
EXPORTS
${vrax_def64}")
vrax_write_if_changed(${VRAX_EXPORTS_DIR}/vraxdll.map
"/* Symbols exported by libvraxdll.so (${vrax_generated}). */
{
  global:
${vrax_map}  local: *;
};
")
vrax_write_if_changed(${VRAX_EXPORTS_DIR}/export_list.inc
"/* The exports that the test host loads (${vrax_generated}). */
${vrax_host_list}")
