# Builds a 32-bit x86 Linux zolvane with Debian's cross compiler (package
# g++-i686-linux-gnu), to check that file positions stay 64-bit there:
#
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake \
#     -DZOLVANE_BUILD_TESTS=OFF
#   cmake --build build-i686
#
# The program is linked statically, so that it runs on an x86_64 machine
# without the i386 libraries; the end-to-end suite runs against it with
# ZOLVANE_EXE=build-i686/zolvane (see .ci/run).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZOLVANE_CROSS_PREFIX i686-linux-gnu)
set(CMAKE_C_COMPILER ${ZOLVANE_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${ZOLVANE_CROSS_PREFIX}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/${ZOLVANE_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
