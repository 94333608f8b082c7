# Reads a DLL's export table with objdump -p and compares its names with an
# expected list, in full: run as
#   cmake -DOBJDUMP=... -DMODULE=MediaControl.dll -DEXPECTED="a;b;c" -P check_exports.cmake
# Mangled C++ names (the player class, exported for C++ hosts of the same
# toolchain) are listed apart; every other name must be one of the expected
# ones, each exactly once, and none may be missing.
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump -p ${MODULE} failed (${status})")
endif()
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${MODULE} has no export name table")
endif()
string(SUBSTRING "${dump}" ${start} -1 table)
# The table ends at the first empty line; sections after it number their
# rows the same way.
string(FIND "${table}" "\n\n" end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${table}" 0 ${end} table)
endif()
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" rows "${table}")
set(flat "")
set(mangled 0)
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${row}")
  string(STRIP "${name}" name)
  if(name MATCHES "^_Z")
    math(EXPR mangled "${mangled} + 1")
  else()
    list(APPEND flat ${name})
  endif()
endforeach()
list(SORT flat)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT flat STREQUAL expected)
  string(REPLACE ";" "\n  " got "${flat}")
  string(REPLACE ";" "\n  " want "${expected}")
  message(FATAL_ERROR "export names of ${MODULE} differ\nexpected:\n  ${want}\nactual:\n  ${got}")
endif()
list(LENGTH flat count)
message(STATUS "${MODULE}: the ${count} expected names, and ${mangled} C++ names of the player class")
