#!/usr/bin/env bash
# A shelf run twice: `zolvane -a c1.gcm c2.gcm c3.gcm lib --layout library
# --skip-existing` into an empty library, then the same again over the
# library it made, where every disc is present and only headers are read:
#
#   bench/rerun_bench.sh [BUILD_DIR] [RUNS] [WORK_DIR]
#
# Inputs (the build's bench_images, made once): three containers of two games
# each, every game SHELF_MIB MiB (256 by default), in FORMAT (iso by default;
# rvz, ciso). Each round removes the library, runs `sync` (not timed), then
# times the first run and the second; the inputs are read once first, so that
# they come from the page cache. Each line gives the median with the spread
# (min-max) over RUNS rounds of the wall time and the CPU time (user +
# system), and the per-round ratio of the second run's wall time to the
# first's.
set -euo pipefail
# shellcheck source=bench/copy_common.sh
source "$(dirname "$0")/copy_common.sh" "$@"
mib=${SHELF_MIB:-256}
format=${FORMAT:-iso}
[ -n "${3:-}" ] || trap 'rm -rf "$work"' EXIT

first_letters=(A C E)
for c in 1 2 3; do
  [ -f c$c.gcm ] || "$build/tests/formats/bench_images" shelf c$c.gcm "$mib" 2 "${first_letters[c - 1]}"
done
cat c?.gcm >/dev/null
shelf=(-a c1.gcm c2.gcm c3.gcm lib --layout library --format "$format" --skip-existing -q)

first_wall=() first_cpu=() again_wall=() again_cpu=() ratios=()
for ((i = 0; i < runs; i++)); do
  rm -rf lib && mkdir lib && sync
  read -r wall cpu < <(measure "$zolvane" "${shelf[@]}")
  first_wall+=("$wall") first_cpu+=("$cpu")
  read -r wall cpu < <(measure "$zolvane" "${shelf[@]}")
  again_wall+=("$wall") again_cpu+=("$cpu")
  ratios+=("$(quotient "${again_wall[-1]}" "${first_wall[-1]}")")
done
grep -q "is already in the library" <("$zolvane" "${shelf[@]/-q/}") ||
  { echo "the second run found no disc present" >&2; exit 1; }

printf '%-12s %-26s %-26s\n' run wall-s cpu-s
printf '%-12s %-26s %-26s\n' first "$(column "${first_wall[*]}")" "$(column "${first_cpu[*]}")"
printf '%-12s %-26s %-26s\n' again "$(column "${again_wall[*]}")" "$(column "${again_cpu[*]}")"
printf 'again/first wall: %s (format %s, %s MiB games, %s rounds, load %s)\n' \
  "$(column "${ratios[*]}" %.4f)" "$format" "$mib" "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
