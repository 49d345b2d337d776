#!/usr/bin/env bash
# Installs what building and testing Zolvane needs on Debian or Ubuntu, when
# it is missing: a C++ compiler, CMake, GoogleTest, nlohmann/json, zlib,
# OpenSSL's libcrypto, libmd (MD5 and SHA-1 where OpenSSL is not; its tests run
# here too), expat, libzip, zstd, and the GameCube disc tools that check the
# images it writes (dolphin-emu's dolphin-tool, wit; without them those tests
# are skipped). Options add more:
#   --windows  the Windows build: the MinGW-w64 cross compiler, GoogleTest's
#              sources (compiled for Windows), zlib for MinGW, dpkg-dev (for
#              the library sources that tools/build-windows-deps.sh builds)
#              and Wine to run the result
#   --i686     the 32-bit x86 Linux build: Debian's i686 cross compiler, and
#              qemu-user to run it where the kernel runs no 32-bit programs
#   --format   clang-format, for tools/check-format.sh
#   --deb      dpkg-dev and lintian, for packaging/make-deb and its test
set -euo pipefail

packages=()
command -v cmake >/dev/null 2>&1 || packages+=(cmake)
command -v groff >/dev/null 2>&1 || packages+=(groff-base)  # the man page check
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
command -v python3 >/dev/null 2>&1 || packages+=(python3)  # checks the JSON listing
command -v script >/dev/null 2>&1 || packages+=(bsdutils)  # pseudo-terminal tests
command -v zip >/dev/null 2>&1 || packages+=(zip)  # DATs zipped as Redump ships them
command -v dolphin-tool >/dev/null 2>&1 || [ -x /usr/games/dolphin-tool ] || packages+=(dolphin-emu)
command -v wit >/dev/null 2>&1 || packages+=(wit)
command -v ddrescue >/dev/null 2>&1 || packages+=(gddrescue)  # real mapfiles of rescues
for option in "$@"; do
  case $option in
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
    --deb)
      command -v dpkg-buildflags >/dev/null 2>&1 || packages+=(dpkg-dev)
      command -v lintian >/dev/null 2>&1 || packages+=(lintian)
      ;;
    *)
      echo "usage: $0 [--windows] [--i686] [--format] [--deb]" >&2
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
