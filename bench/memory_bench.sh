#!/usr/bin/env bash
# Peak memory (maximum resident set size, from /usr/bin/time -v) and wall time
# of `zolvane -l` as the image table grows: tables that name one image again
# and again (8 MiB and 64 MiB of entries; the second also with the image near
# 4 GiB, in a sparse file), and tables of distinct images whose headers share
# one file system table. Repeated entries must not raise the peak; distinct
# images may, by an index entry each. Then peak memory, wall and CPU time of
# `-l`, `-t` and `-j` on the overlapping containers with the most distinct
# images (4 bytes apart, 16 MiB; 12 bytes apart, 20 MB), through
# overlap_bench.sh, against OTHER_BUILD_DIR too when it is given.
#
#   bench/memory_bench.sh [BUILD_DIR] [OTHER_BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
other=${2:-}
runs=${3:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/zolvane-memory-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
fixture="$build/tests/fixture/gcmfixture"

# Lists the container with its output thrown away (distinct images overlap,
# so each one's warning goes to standard error) and prints one row.
measure() {
  local kind=$1 entries=$2 images=$3 container=$4
  /usr/bin/time -v -o "$work/time.txt" "$build/zolvane" -l "$container" >/dev/null 2>&1 || true
  local status rss wall
  status=$(awk -F': ' '/Exit status/ {print $2}' "$work/time.txt")
  if [ "$status" != 0 ] && [ "$status" != 3 ]; then
    echo "zolvane -l $container ended with $status" >&2
    exit 1
  fi
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  # h:mm:ss or m:ss.ss
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
    for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$work/time.txt")
  printf '%-10s %10d %9d %12.1f %12.1f %9.2f %12.2f\n' "$kind" "$entries" "$images" \
    "$(echo "$(stat -c %s "$container") / 1048576" | bc -l)" "$(echo "$rss / 1024" | bc -l)" \
    "$wall" "$(echo "$wall * 1000000000 / $entries" | bc -l)"
  rm -f "$container"
}

printf '%-10s %10s %9s %12s %12s %9s %12s\n' table entries images container-MiB max-rss-MiB \
  wall-s ns-per-entry
for entries in 2097152 16777216; do
  "$fixture" repeated "$work/repeated.gcm" "$entries"
  measure repeated "$entries" 1 "$work/repeated.gcm"
done
"$fixture" repeated "$work/far.gcm" 16777216 0xFFF00000
measure "repeated*" 16777216 1 "$work/far.gcm"
for images in 10000 100000 1000000; do
  "$fixture" distinct "$work/distinct.gcm" "$images"
  measure distinct "$images" "$images" "$work/distinct.gcm"
done
echo "repeated*: the image at 0xFFF00000, behind a hole of nearly 4 GiB"
echo
OVERLAP_CONTAINERS="overlap4 16777216,overlap 20000000" \
  "$(dirname "$0")/overlap_bench.sh" "$build" "$other" "$runs"
