# Run by CPack on the staged tree of the .deb before it is packed: adds the
# files that Debian asks of every package and compresses the man page, so
# that a plain "cmake --install" stays free of them.

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

function(gzip_file path)
  # -n: no name or time stamp inside, so the package is reproducible.
  execute_process(COMMAND gzip -9nf "${path}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${path} failed")
  endif()
endfunction()

file(STRINGS "${CPACK_ZOLVANE_DEBIAN_DIR}/changelog" top LIMIT_COUNT 1)
if(NOT top MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog starts with \"${top}\", "
    "not with an entry for version ${CPACK_PACKAGE_VERSION}")
endif()

file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_ZOLVANE_DEBIAN_DIR}/copyright" "${doc}/copyright")
file(COPY_FILE "${CPACK_ZOLVANE_DEBIAN_DIR}/changelog" "${doc}/changelog")
gzip_file("${doc}/changelog")
gzip_file("${root}/share/man/man1/zolvane.1")
