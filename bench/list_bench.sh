#!/usr/bin/env bash
# Listing cost against the size of the file system tables: containers of 64
# images whose tables hold 1,000 to 16,000 entries each. For each, the read
# calls the tool makes (strace) and the median wall time of the listing; the
# time per entry should stay flat as the tables grow.
#
#   bench/list_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/zolvane-list-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

printf '%8s %10s %12s %14s %16s\n' images entries read-calls median-ms ns-per-entry
for entries in 1000 2000 4000 8000 16000; do
  container="$work/fst-$entries.gcm"
  "$build/tests/fixture/gcmfixture" fst-bench "$container" 64 "$entries"
  reads="-"
  if command -v strace >/dev/null; then
    strace -c -e trace=read,pread64 -o "$work/strace.txt" "$build/zolvane" -l "$container" >/dev/null
    reads=$(awk '$NF == "total" {print $4}' "$work/strace.txt")
  fi
  times=()
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$build/zolvane" -l "$container" >/dev/null
    times+=($(( ($(date +%s%N) - start) / 1000 )))
  done
  us=$(printf '%s\n' "${times[@]}" | median)
  printf '%8d %10d %12s %14.2f %16.1f\n' 64 "$entries" "$reads" "$(echo "$us / 1000" | bc -l)" \
    "$(echo "$us * 1000 / (64 * $entries)" | bc -l)"
done
