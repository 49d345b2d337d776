#!/usr/bin/env bash
# Installs what building and testing Zolvane needs on Debian or Ubuntu, when
# it is missing: a C++ compiler, CMake, GoogleTest, and the GameCube disc
# tools that check the images it writes (dolphin-emu's dolphin-tool, wit;
# without them those tests are skipped). With --windows, also
# what the Windows build needs: the MinGW-w64 cross compiler, GoogleTest's
# sources (compiled for Windows) and Wine to run the result.
set -euo pipefail

packages=()
command -v cmake >/dev/null 2>&1 || packages+=(cmake)
command -v groff >/dev/null 2>&1 || packages+=(groff-base)  # the man page check
command -v g++ >/dev/null 2>&1 || packages+=(g++)
command -v make >/dev/null 2>&1 || packages+=(make)
[ -f /usr/include/gtest/gtest.h ] || packages+=(libgtest-dev)
command -v dolphin-tool >/dev/null 2>&1 || [ -x /usr/games/dolphin-tool ] || packages+=(dolphin-emu)
command -v wit >/dev/null 2>&1 || packages+=(wit)
if [ "${1:-}" = "--windows" ]; then
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || packages+=(g++-mingw-w64-x86-64-posix)
  [ -f /usr/src/googletest/CMakeLists.txt ] || packages+=(googletest)
  [ -x /usr/lib/wine/wine64 ] || packages+=(wine64)
  command -v wine >/dev/null 2>&1 || packages+=(wine)
fi

if [ ${#packages[@]} -eq 0 ]; then
  exit 0
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
