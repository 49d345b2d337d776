#!/usr/bin/env bash
# Builds the static libraries that the Windows build links and Debian ships
# for Linux only, pugixml and zstd, from Debian's own source packages (fetched
# and verified by apt), with the MinGW-w64 toolchain, into PREFIX:
#
#   tools/build-windows-deps.sh PREFIX
#
# CMake runs it at every configure of the Windows build (PREFIX: <build
# folder>/deps); it does nothing when the libraries are there already.
# Debian's binary package lists stay as they are: apt gets a private list of
# source packages, in a folder of its own, for this step only. Needs dpkg-dev
# (tools/install-deps.sh --windows).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 PREFIX" >&2; exit 2; }
prefix=$(realpath -m "$1")
if [ -f "$prefix/lib/libpugixml.a" ] && [ -f "$prefix/lib/libzstd.a" ]; then exit 0; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sources" "$work/lists/partial" "$work/cache/archives/partial" "$work/src"
# The first stanza of the machine's Debian sources (the main suites; the
# security suite serves no sources here), as a source list.
awk 'BEGIN { RS = ""; ORS = "\n" } NR == 1' /etc/apt/sources.list.d/debian.sources |
  sed 's/^Types:.*/Types: deb-src/' >"$work/sources/debian-src.sources"
apt_private=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$work/sources"
  -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o APT::Sandbox::User=root)
apt-get "${apt_private[@]}" -qq update
(cd "$work/src" && apt-get "${apt_private[@]}" -qq source pugixml libzstd >/dev/null)

toolchain=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib)
build() {  # SOURCE_DIR [CMAKE OPTIONS...]
  local source=$1
  shift
  cmake -S "$source" -B "$source/build-mingw" "${toolchain[@]}" "$@" >/dev/null
  cmake --build "$source/build-mingw" -j"$(nproc)" >/dev/null
  cmake --install "$source/build-mingw" >/dev/null
}
build "$(echo "$work"/src/pugixml-*/)" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
build "$(echo "$work"/src/libzstd-*/)build/cmake" -DZSTD_BUILD_PROGRAMS=OFF \
  -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_TESTS=OFF
echo "pugixml and zstd for Windows are in $prefix"
