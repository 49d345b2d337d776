# Installs the build into an empty prefix and checks the tree: exactly the
# program, its man page and its bash completion, each the file it should be.
# -D BUILD_DIR= PREFIX= SOURCE_DIR= BINDIR= MANDIR= DATADIR=

unset(ENV{DESTDIR})
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(program "${BINDIR}/zolvane")
set(man_page "${MANDIR}/man1/zolvane.1")
set(completion "${DATADIR}/bash-completion/completions/zolvane")

set(expected "${program}" "${man_page}" "${completion}")
list(SORT expected)
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" LIST_DIRECTORIES false "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

foreach(pair "${man_page}=docs/zolvane.1" "${completion}=contrib/bash-completion/zolvane")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 copy)
  list(GET pair 1 source)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${PREFIX}/${copy}" "${SOURCE_DIR}/${source}"
    RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${copy} is not ${source}")
  endif()
endforeach()

file(READ "${PREFIX}/${program}" magic LIMIT 4 HEX)
if(NOT magic STREQUAL "7f454c46")
  message(FATAL_ERROR "${program} is no ELF executable")
endif()
execute_process(COMMAND "${PREFIX}/${program}" -h
  RESULT_VARIABLE exit_code OUTPUT_VARIABLE help)
if(NOT exit_code EQUAL 0 OR NOT help MATCHES "Usage: +zolvane <command>")
  message(FATAL_ERROR "the installed ${program} -h ended with ${exit_code}:\n${help}")
endif()
