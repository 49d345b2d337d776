#!/usr/bin/env bash
# Times the extraction of a 1 GiB image against cp of the same bytes on the
# same file system: paired runs, median of the ratios.
#
#   bench/copy_bench.sh [BUILD_DIR] [RUNS] [WORK_DIR]
#
# Prints the median wall times and ratios with standard output redirected to
# a file and going to a pseudo terminal (through script(1)).
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-7}
work=${3:-$(mktemp -d "${TMPDIR:-/tmp}/zolvane-bench-XXXXXX")}
mkdir -p "$work"
cd "$work"

[ -f big.gcm ] || "$build/tests/fixture/gcmfixture" big-image big.gcm 1024
sync

now() { date +%s.%N; }
elapsed() { local start; start=$(now); "$@"; echo "$(now) - $start" | bc; }

run_cp() { rm -f copy.bin; cp big.gcm copy.bin; }
run_file() { rm -f zolvane_big_image.gcm; "$build/zolvane" -e 1 big.gcm >progress.txt; }
run_pty() { rm -f zolvane_big_image.gcm; script -qfc "$build/zolvane -e 1 big.gcm" /dev/null >/dev/null; }

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

declare -a cp_times file_times pty_times file_ratios pty_ratios
for ((i = 0; i < runs; i++)); do
  c=$(elapsed run_cp)
  f=$(elapsed run_file)
  p=$(elapsed run_pty)
  cp_times+=("$c"); file_times+=("$f"); pty_times+=("$p")
  file_ratios+=("$(echo "$f / $c" | bc -l)")
  pty_ratios+=("$(echo "$p / $c" | bc -l)")
done
rm -f copy.bin zolvane_big_image.gcm progress.txt

printf 'cp                    median %.3f s\n' "$(printf '%s\n' "${cp_times[@]}" | median)"
printf 'zolvane -e 1 > file   median %.3f s, ratio to cp (paired median) %.3f\n' \
  "$(printf '%s\n' "${file_times[@]}" | median)" "$(printf '%s\n' "${file_ratios[@]}" | median)"
printf 'zolvane -e 1 on a pty median %.3f s, ratio to cp (paired median) %.3f\n' \
  "$(printf '%s\n' "${pty_times[@]}" | median)" "$(printf '%s\n' "${pty_ratios[@]}" | median)"
