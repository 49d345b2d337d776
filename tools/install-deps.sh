#!/usr/bin/env bash
# Installs what building Zolvane and running the demo needs on Debian or
# Ubuntu, when it is missing: a C++ compiler, CMake, GoogleTest (the build
# makes the tests and the demo's fixture builder), nlohmann/json, zlib,
# OpenSSL's libcrypto, libmd (MD5 and SHA-1 where OpenSSL is not; built here
# too, for its tests), expat, libzip and zstd. Options add more:
#   --tests    what the tests run besides the tool: groff (the man page),
#              Python (the JSON listing), script(1) (pseudo terminals), zip
#              (zipped DATs), GNU ddrescue (real mapfiles), and the GameCube
#              disc tools that check the images it writes (dolphin-emu's
#              dolphin-tool, wit; without them those tests are skipped)
#   --windows  the Windows build: the MinGW-w64 cross compiler, GoogleTest's
#              sources (compiled for Windows), zlib for MinGW, dpkg-dev (for
#              the library sources that tools/build-windows-deps.sh builds)
#              and Wine to run the result
#   --i686     the 32-bit x86 Linux build: Debian's i686 cross compiler, and
#              qemu-user to run it where the kernel runs no 32-bit programs
#   --format   clang-format, for tools/check-format.sh
#   --tidy     clang-tidy 14, for tools/run-clang-tidy.sh
#   --fuzz     clang 14 and its libFuzzer runtime, for fuzz/run.sh
#   --deb      dpkg-dev and lintian, for packaging/make-deb and its test
set -euo pipefail

packages=()
command -v cmake >/dev/null 2>&1 || packages+=(cmake)
command -v g++ >/dev/null 2>&1 || packages+=(g++)
command -v make >/dev/null 2>&1 || packages+=(make)
[ -f /usr/include/gtest/gtest.h ] || packages+=(libgtest-dev)
[ -f /usr/include/nlohmann/json.hpp ] || packages+=(nlohmann-json3-dev)
[ -f /usr/include/zlib.h ] || packages+=(zlib1g-dev)
[ -f /usr/include/openssl/evp.h ] || packages+=(libssl-dev)
[ -f /usr/include/sha1.h ] || packages+=(libmd-dev)
[ -f /usr/include/expat.h ] || packages+=(libexpat1-dev)
[ -f /usr/include/zip.h ] || packages+=(libzip-dev)
[ -f /usr/include/zstd.h ] || packages+=(libzstd-dev)
for option in "$@"; do
  case $option in
    --tests)
      command -v groff >/dev/null 2>&1 || packages+=(groff-base)
      command -v python3 >/dev/null 2>&1 || packages+=(python3)
      command -v script >/dev/null 2>&1 || packages+=(bsdutils)
      command -v zip >/dev/null 2>&1 || packages+=(zip)
      command -v ddrescue >/dev/null 2>&1 || packages+=(gddrescue)
      command -v dolphin-tool >/dev/null 2>&1 || [ -x /usr/games/dolphin-tool ] ||
        packages+=(dolphin-emu)
      command -v wit >/dev/null 2>&1 || packages+=(wit)
      ;;
    --windows)
      command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || packages+=(g++-mingw-w64-x86-64-posix)
      [ -f /usr/src/googletest/CMakeLists.txt ] || packages+=(googletest)
      [ -f /usr/x86_64-w64-mingw32/include/zlib.h ] || packages+=(libz-mingw-w64-dev)
      command -v dpkg-source >/dev/null 2>&1 || packages+=(dpkg-dev)
      [ -x /usr/lib/wine/wine64 ] || packages+=(wine64)
      command -v wine >/dev/null 2>&1 || packages+=(wine)
      ;;
    --i686)
      command -v i686-linux-gnu-g++ >/dev/null 2>&1 || packages+=(g++-i686-linux-gnu)
      command -v qemu-i386 >/dev/null 2>&1 || packages+=(qemu-user)
      ;;
    --format) command -v clang-format >/dev/null 2>&1 || packages+=(clang-format) ;;
    --tidy) command -v run-clang-tidy-14 >/dev/null 2>&1 || packages+=(clang-tidy-14) ;;
    --fuzz)
      command -v clang++-14 >/dev/null 2>&1 || packages+=(clang-14)
      dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep 'ok installed' >/dev/null ||
        packages+=(libclang-rt-14-dev)
      ;;
    --deb)
      command -v dpkg-buildflags >/dev/null 2>&1 || packages+=(dpkg-dev)
      command -v lintian >/dev/null 2>&1 || packages+=(lintian)
      ;;
    *)
      echo "usage: $0 [--tests] [--windows] [--i686] [--format] [--tidy] [--fuzz] [--deb]" >&2
      exit 2
      ;;
  esac
done

if [ ${#packages[@]} -eq 0 ]; then
  exit 0
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
