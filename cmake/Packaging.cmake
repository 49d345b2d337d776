# Packages made with CPack from the installed tree:
#   a .deb on Linux          (packaging/make-deb)
#   a .zip of the Windows build  (packaging/make-windows-zip)

set(CPACK_PACKAGE_NAME zolvane)
set(CPACK_PACKAGE_VENDOR "The Zolvane developers")
set(CPACK_PACKAGE_CONTACT "The Zolvane developers <dev@zolvane.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://zolvane.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "list and extract the GameCube disc images of a multiboot container")
# The licence by its SPDX name; Debian's copyright file says the same.
set(CPACK_ZOLVANE_LICENSE MIT)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zolvane-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The completion it installs does nothing without bash's completion scripts.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A multiboot container, as made for the ViperGC modchip's multiboot menu,
holds several GameCube disc images (GCM images) one after another.
Zolvane lists them with a report of each image's title, offset and sizes,
and extracts all of them, or one, into files named after their titles.")
  # Installed files are world-readable whatever the umask of the packager.
  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # Debian's own files (copyright, changelog) and its compressed man page are
  # added to the staged tree only, so that a plain install stays plain.
  set(CPACK_ZOLVANE_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)
  set(CPACK_ZOLVANE_STRIP ${CMAKE_STRIP})
  set(CPACK_PRE_BUILD_SCRIPTS ${CPACK_ZOLVANE_DEBIAN_DIR}/stage.cmake)
endif()

include(CPack)
