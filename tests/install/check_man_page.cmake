# The man page renders for a terminal without a single warning, and names the
# version that is being built.
# -D GROFF= PAGE= VERSION=

if(NOT GROFF)
  message(FATAL_ERROR "groff is needed to check the man page (Debian: groff-base)")
endif()
execute_process(COMMAND "${GROFF}" -man -Tutf8 -ww -z "${PAGE}"
  RESULT_VARIABLE failed ERROR_VARIABLE warnings)
if(failed OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE}:\n${warnings}")
endif()

file(STRINGS "${PAGE}" title REGEX "^\\.TH ")
if(NOT title MATCHES "\"Zolvane ${VERSION}\"")
  message(FATAL_ERROR "${PAGE} is for another version than ${VERSION}: ${title}")
endif()
