#!/usr/bin/env bash
# Builds the static libraries that the Windows build links and Debian ships
# for Linux only, zstd, expat and libzip, from Debian's own source packages
# (fetched and verified by apt), with the MinGW-w64 toolchain, into PREFIX:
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
libraries=(libzstd.a libexpat.a libzip.a)
missing=0
for library in "${libraries[@]}"; do [ -f "$prefix/lib/$library" ] || missing=1; done
[ $missing -eq 1 ] || exit 0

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
(cd "$work/src" && apt-get "${apt_private[@]}" -qq source libzstd expat libzip >/dev/null)

toolchain=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib)
build() {  # SOURCE_DIR [CMAKE OPTIONS...]
  local source=$1
  shift
  cmake -S "$source" -B "$source/build-mingw" "${toolchain[@]}" "$@" >/dev/null
  cmake --build "$source/build-mingw" -j"$(nproc)" >/dev/null
  cmake --install "$source/build-mingw" >/dev/null
}
build "$(echo "$work"/src/libzstd-*/)build/cmake" -DZSTD_BUILD_PROGRAMS=OFF \
  -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_TESTS=OFF
# Debian's patches test XML_DTD as a number, as its autotools build defines
# it; expat's CMake build defined it empty.
expat=$(echo "$work"/src/expat-*/)expat
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine01 XML_DTD/' "$expat/expat_config.h.cmake"
build "$expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
  -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF
# Zip archives as DAT files come stored or deflated: zlib alone, no crypto.
build "$(echo "$work"/src/libzip-*/)" -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF \
  -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
  -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF
echo "zstd, expat and libzip for Windows are in $prefix"
