#!/usr/bin/env bash
# Builds the .deb twice from the same sources, in two build folders, and
# checks that the packages are the same bytes.
# Usage: check_reproducible_deb.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1
work=$2
if ! command -v dpkg-buildflags >/dev/null; then
  echo "dpkg-dev is not installed: the package is not built"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
for side in first second; do
  if ! "$src/packaging/make-deb" "$work/$side" >"$work/$side.log" 2>&1; then
    cat "$work/$side.log"
    exit 1
  fi
done

first=$(ls "$work"/first/zolvane_*.deb)
second=$(ls "$work"/second/zolvane_*.deb)
if ! cmp "$first" "$second"; then
  diff <(ar tv "$first"; dpkg-deb -I "$first"; dpkg-deb -c "$first") \
    <(ar tv "$second"; dpkg-deb -I "$second"; dpkg-deb -c "$second") || true
  exit 1
fi
echo "$(basename "$first"): two builds, the same $(stat -c %s "$first") bytes"
