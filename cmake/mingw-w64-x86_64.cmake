# Cross-compiles zolvane.exe for 64-bit Windows with MinGW-w64 (Debian package
# g++-mingw-w64-x86-64-posix):
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-win
#
# The executable lands in build-win/zolvane.exe, linked statically so that it
# runs alone; Wine runs it, and the tests, on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZOLVANE_MINGW_PREFIX x86_64-w64-mingw32)
# The posix flavour: its C++ runtime has std::thread and friends, which
# GoogleTest wants for the unit tests.
set(CMAKE_C_COMPILER ${ZOLVANE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOLVANE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZOLVANE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZOLVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests built here run under Wine.
find_program(ZOLVANE_WINE NAMES wine wine64)
if(ZOLVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOLVANE_WINE})
endif()
