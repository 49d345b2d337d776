# Run by CPack on the staged tree of the .deb before it is packed: adds the
# files that Debian asks of every package and compresses the man page, so
# that a plain "cmake --install" stays free of them.

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${ARGN}: failed")
  endif()
endfunction()

file(STRINGS "${CPACK_ZOLVANE_DEBIAN_DIR}/changelog" top LIMIT_COUNT 1)
if(NOT top MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog starts with \"${top}\", "
    "not with an entry for version ${CPACK_PACKAGE_VERSION}")
endif()
file(STRINGS "${CPACK_ZOLVANE_DEBIAN_DIR}/copyright" licences REGEX "^License: ")
if(NOT licences MATCHES "^License: ${CPACK_ZOLVANE_LICENSE};")
  message(FATAL_ERROR "packaging/debian/copyright grants \"${licences}\", "
    "not ${CPACK_ZOLVANE_LICENSE}")
endif()

# As Debian's own tools strip: the compiler's version notes go too.
run("${CPACK_ZOLVANE_STRIP}" --remove-section=.comment --remove-section=.note
  "${root}/bin/${CPACK_PACKAGE_NAME}")

# The modes are fixed: a checkout made under another umask gives the same package.
file(COPY "${CPACK_ZOLVANE_DEBIAN_DIR}/copyright" "${CPACK_ZOLVANE_DEBIAN_DIR}/changelog"
  DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# -n: no name or time stamp inside, so the package is reproducible.
run(gzip -9nf "${doc}/changelog" "${root}/share/man/man1/zolvane.1")
