#!/usr/bin/env bash
# The scan's speed: `zolvane -l --scan` of a 4 GiB container against `cat` of
# the same file to /dev/null, both with a warm cache (each file is read once
# before the timed runs; dropping caches would disturb a shared machine).
# Two containers, both read whole (an image may start inside another): three
# images of about 1.3 GiB, and 4 GiB without any image. Runs are paired and
# alternate their order; the table gives each side's median and spread
# (min-max) and the ratio of the medians
# (cat's time over the scan's: 1.0 is cat's speed, more is faster).
#
#   bench/scan_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/zolvane-scan-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
spread() { sort -g | awk 'NR==1{lo=$1} {hi=$1} END {printf "%s-%s", lo, hi}'; }
ms() { local start=$(date +%s%N); "$@" >/dev/null; echo $(( ($(date +%s%N) - start) / 1000000 )); }

"$build/tests/fixture/gcmfixture" big-image "$work/images.gcm" 1360 3
truncate -s 4G "$work/images.gcm"
# Bytes that hold no header: the scan tests every sector and skips none.
head -c 4G /dev/zero | tr '\0' '\125' >"$work/plain.bin"

printf '%-12s %6s %14s %14s %18s %18s %8s\n' container runs cat-median-ms scan-median-ms \
  cat-spread-ms scan-spread-ms ratio
for name in images.gcm plain.bin; do
  file="$work/$name"
  cat "$file" >/dev/null
  cat_ms=() scan_ms=()
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
      cat_ms+=($(ms cat "$file"))
      scan_ms+=($(ms "$build/zolvane" -l --scan "$file"))
    else
      scan_ms+=($(ms "$build/zolvane" -l --scan "$file"))
      cat_ms+=($(ms cat "$file"))
    fi
  done
  cat_median=$(printf '%s\n' "${cat_ms[@]}" | median)
  scan_median=$(printf '%s\n' "${scan_ms[@]}" | median)
  printf '%-12s %6d %14d %14d %18s %18s %8.2f\n' "$name" "$runs" "$cat_median" "$scan_median" \
    "$(printf '%s\n' "${cat_ms[@]}" | spread)" "$(printf '%s\n' "${scan_ms[@]}" | spread)" \
    "$(echo "$cat_median / $scan_median" | bc -l)"
done
# CPU time and read calls of one scan of each, beside the wall times.
for name in images.gcm plain.bin; do
  /usr/bin/time -f "$name: %U s user, %S s system, %M KiB peak" \
    "$build/zolvane" -l --scan "$work/$name" >/dev/null
  if command -v strace >/dev/null; then
    strace -c -e trace=read,pread64 -o "$work/strace.txt" "$build/zolvane" -l --scan \
      "$work/$name" >/dev/null
    echo "$name: $(awk '$NF == "total" {print $4}' "$work/strace.txt") read calls"
  fi
done
