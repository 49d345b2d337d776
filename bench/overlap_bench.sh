#!/usr/bin/env bash
# Wall time, CPU time and peak memory (maximum resident set size, from
# /usr/bin/time -v) of `zolvane -l`, `-t` and `-j` on hostile containers of
# overlapping images: images 12 bytes apart whose file system tables start at
# successive entries of one run of folder entries (97 KB, 1.41 MB and 20 MB),
# and images 4 bytes apart whose header words overlap (16 MiB). With a second
# build (for example of an earlier commit) both are measured, run by run in
# turn; a run that outlasts the time limit is cut and shown as such.
#
#   bench/overlap_bench.sh [BUILD_DIR] [OTHER_BUILD_DIR] [RUNS] [LIMIT_SECONDS]
#
# OVERLAP_CONTAINERS="overlap 97000,overlap4 1000000" picks other containers.
set -euo pipefail
build=$(realpath "${1:-build}")
other=${2:+$(realpath "$2")}
runs=${3:-3}
limit=${4:-600}
work=$(mktemp -d "${TMPDIR:-/tmp}/zolvane-overlap-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
fixture="$build/tests/fixture/gcmfixture"

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
spread() { sort -g | awk 'NR==1 {min=$1} {max=$1} END {printf "%s-%s", min, max}'; }

# One run: wall seconds, CPU seconds and peak KiB, or "cut" past the limit.
run_once() {
  local zolvane=$1 switch=$2 container=$3 status=0
  timeout "$limit" /usr/bin/time -v -o "$work/time.txt" "$zolvane" "$switch" "$container" \
    >/dev/null 2>&1 || status=$?
  if [ "$status" = 124 ]; then
    echo cut
    return
  fi
  awk -F': ' '
    /Elapsed \(wall clock\)/ {n = split($2, t, ":"); w = 0; for (i = 1; i <= n; i++) w = w * 60 + t[i]}
    /User time/ {u = $2} /System time/ {s = $2} /Maximum resident set size/ {m = $2}
    END {printf "%.2f %.2f %d\n", w, u + s, m}' "$work/time.txt"
}

# One line per build: medians and spreads over the runs that finished.
measure() {
  local name=$1 container=$2 switch=$3
  local builds=("$build")
  [ -n "$other" ] && builds+=("$other")
  declare -A rows=()
  for ((i = 0; i < runs; i++)); do
    for b in "${builds[@]}"; do
      [ "${rows[$b]:-}" = cut ] && continue
      result=$(run_once "$b/zolvane" "$switch" "$container")
      if [ "$result" = cut ]; then rows[$b]=cut; else rows[$b]+="$result"$'\n'; fi
    done
  done
  for b in "${builds[@]}"; do
    local label=${b#"$PWD"/}
    if [ "${rows[$b]}" = cut ]; then
      printf '%-24s %-3s %-22s %s\n' "$name" "$switch" "$label" "cut at ${limit} s"
      continue
    fi
    local data=${rows[$b]%$'\n'}
    printf '%-24s %-3s %-22s %8s s (%s) %8s s cpu %9.1f MiB (%s KiB)\n' "$name" "$switch" "$label" \
      "$(cut -d' ' -f1 <<<"$data" | median)" "$(cut -d' ' -f1 <<<"$data" | spread)" \
      "$(cut -d' ' -f2 <<<"$data" | median)" \
      "$(echo "$(cut -d' ' -f3 <<<"$data" | median) / 1024" | bc -l)" \
      "$(cut -d' ' -f3 <<<"$data" | spread)"
  done
}

printf '%-24s %-3s %-22s %s\n' container cmd build "wall median (min-max), cpu median, peak RSS median (min-max)"
containers=("overlap 97000" "overlap 1410000" "overlap 20000000" "overlap4 16777216")
if [ -n "${OVERLAP_CONTAINERS:-}" ]; then IFS=, read -r -a containers <<<"$OVERLAP_CONTAINERS"; fi
for entry in "${containers[@]}"; do
  read -r mode bytes <<<"$entry"
  container="$work/$mode-$bytes.gcm"
  "$fixture" "$mode" "$container" "$bytes"
  images=$({ "$build/zolvane" -l "$container" 2>/dev/null || true; } | awk '/contains/ {print $5}')
  for switch in -l -t -j; do
    measure "$mode $(stat -c %s "$container") B, $images images" "$container" "$switch"
  done
  rm -f "$container"
done
