# Installs the build into an empty prefix and checks the tree: exactly the
# files expected, the copied ones equal to their sources, and a program that
# runs and shows its help.
# -D BUILD_DIR= PREFIX= SOURCE_DIR=
#    PROGRAM=      the program's path in the prefix
#    MAGIC=        the first bytes of the program, in hexadecimal
#    COPIES=       "path in the prefix=path in the sources", several joined by "|"
#    EMULATOR=     what runs the program, if it needs anything

unset(ENV{DESTDIR})
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(expected "${PROGRAM}")
string(REPLACE "|" ";" COPIES "${COPIES}")
foreach(pair IN LISTS COPIES)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 copy)
  list(GET pair 1 source)
  list(APPEND expected "${copy}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${PREFIX}/${copy}" "${SOURCE_DIR}/${source}"
    RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "the installed ${copy} is not ${source}")
  endif()
endforeach()
list(SORT expected)
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" LIST_DIRECTORIES false "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

string(LENGTH "${MAGIC}" magic_digits)
math(EXPR magic_bytes "${magic_digits} / 2")
file(READ "${PREFIX}/${PROGRAM}" magic LIMIT ${magic_bytes} HEX)
if(NOT magic STREQUAL MAGIC)
  message(FATAL_ERROR "${PROGRAM} starts with ${magic}, not ${MAGIC}")
endif()
if(DEFINED EMULATOR AND NOT EMULATOR)
  return()  # a cross build without anything to run it
endif()
execute_process(COMMAND ${EMULATOR} "${PREFIX}/${PROGRAM}" -h
  RESULT_VARIABLE exit_code OUTPUT_VARIABLE help ERROR_QUIET)
if(NOT exit_code EQUAL 0 OR NOT help MATCHES "Usage: +zolvane <command>")
  message(FATAL_ERROR "the installed ${PROGRAM} -h ended with ${exit_code}:\n${help}")
endif()
