#!/usr/bin/env bash
# Listing time of hostile containers whose images all point into one file
# system table of 100,000 entries: at the same place (their walks are shared,
# so the time should stay flat as images are added), or each one entry
# further in (every walk is made anew: the time grows with images × entries).
#
#   bench/hostile_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/zolvane-hostile-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

printf '%8s %10s %10s %12s\n' images entries table median-ms
for step in 0 12; do
  for images in 500 1000 2000 4000; do
    container="$work/shared-$step-$images.gcm"
    "$build/tests/fixture/gcmfixture" shared-fst "$container" "$images" 100000 "$step"
    times=()
    for ((i = 0; i < runs; i++)); do
      start=$(date +%s%N)
      "$build/zolvane" -l "$container" >/dev/null
      times+=($(( ($(date +%s%N) - start) / 1000 )))
    done
    us=$(printf '%s\n' "${times[@]}" | median)
    printf '%8d %10d %10s %12.1f\n' "$images" 100000 "$([ "$step" = 0 ] && echo same || echo shifted)" \
      "$(echo "$us / 1000" | bc -l)"
  done
done
