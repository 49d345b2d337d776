#!/usr/bin/env bash
# Times `zolvane -a` over a container of four 512 MiB images against cp of the
# container (as many bytes), in paired runs on one file system:
#
#   bench/copy_bench.sh [BUILD_DIR] [RUNS] [WORK_DIR]
#
# On WORK_DIR's file system (the machine's disk, ext4 here), against
# `cp --reflink=never`:
#   - standard output redirected to a file, with `sync` before every run;
#   - the same back to back, nothing between the runs but removing the copies;
#   - on a pseudo terminal (script -qc), with `sync` before every run.
# Then, as root with mkfs.xfs, on an XFS with reflink mounted from a loop
# device in WORK_DIR: against `cp --reflink=never` and `cp --reflink=always`,
# with `sync` before every run.
#
# In each pair the order alternates (cp first, then the tool first), and the
# copies of the run before are removed before the `sync`. Each line gives the
# median with the spread (min-max) of the wall time and of the CPU time
# (user + system) over RUNS pairs, and of the per-pair ratio to cp. The
# system calls of one run of each, counted by strace -f -c, end the report.
# Set ZOLVANE_OLD to another zolvane to time it in the same pairs as well.
set -euo pipefail
# shellcheck source=bench/copy_common.sh
source "$(dirname "$0")/copy_common.sh" "$@"
old=${ZOLVANE_OLD:-}

[ -f four.gcm ] || "$build/tests/fixture/gcmfixture" big-image four.gcm 512 4
sync

declare -A wall cpu ratio cpu_ratio
# pair NAME SPACING DIR CP_COMMAND TOOL_COMMAND...: RUNS paired runs.
pair() {
  local name=$1 spacing=$2 dir=$3 cp_command=$4
  shift 4
  local i side order c t
  wall[$name.cp]="" cpu[$name.cp]="" wall[$name]="" cpu[$name]="" ratio[$name]="" cpu_ratio[$name]=""
  for ((i = 0; i < runs; i++)); do
    order="cp tool"
    [ $((i % 2)) -eq 0 ] || order="tool cp"
    for side in $order; do
      rm -rf "$dir/out" "$dir/copy.bin"
      mkdir "$dir/out"
      [ "$spacing" != sync ] || sync
      if [ "$side" = cp ]; then
        out=/dev/null
        # shellcheck disable=SC2086 # the command's words
        c=$(cd "$dir" && measure $cp_command)
      else
        out=$dir/progress.txt
        t=$(cd "$dir" && measure "$@")
      fi
    done
    wall[$name.cp]+="${c% *} "
    cpu[$name.cp]+="${c#* } "
    wall[$name]+="${t% *} "
    cpu[$name]+="${t#* } "
    ratio[$name]+="$(quotient "${t% *}" "${c% *}") "
    cpu_ratio[$name]+="$(quotient "${t#* }" "${c#* }") "
  done
  rm -rf "$dir/out" "$dir/copy.bin" "$dir/progress.txt"
  printf '%-46s %-24s %-24s %s\n' "$cp_command" "$(tr ' ' '\n' <<<"${wall[$name.cp]}" | grep . | spread)" \
    "$(tr ' ' '\n' <<<"${cpu[$name.cp]}" | grep . | spread)" "1"
  printf '%-46s %-24s %-24s %s, CPU %s\n' "$name" "$(tr ' ' '\n' <<<"${wall[$name]}" | grep . | spread)" \
    "$(tr ' ' '\n' <<<"${cpu[$name]}" | grep . | spread)" \
    "$(tr ' ' '\n' <<<"${ratio[$name]}" | grep . | spread)" \
    "$(tr ' ' '\n' <<<"${cpu_ratio[$name]}" | grep . | spread)"
}

header() {
  echo
  echo "== $1"
  printf '%-46s %-24s %-24s %s\n' "run" "wall s, median (min-max)" "CPU s (user+system)" \
    "ratio to cp, paired"
}

# Counts the system calls of one run.
calls() {
  local dir=$1
  shift
  rm -rf "$dir/out" "$dir/copy.bin"
  mkdir "$dir/out"
  (cd "$dir" && strace -f -c -o "$work/strace.txt" "$@" >/dev/null 2>&1)
  printf '%-46s %s\n' "$*" "$(awk '$NF == "total" {print $4}' "$work/strace.txt")"
  rm -rf "$dir/out" "$dir/copy.bin" "$work/strace.txt"
}

tools() {
  local dir=$1 pty_too=$2
  pair "zolvane -a four.gcm out > progress.txt" sync "$dir" "cp --reflink=never four.gcm copy.bin" \
    "$zolvane" -a four.gcm out
  if [ -n "$old" ]; then
    pair "old zolvane -a four.gcm out > progress.txt" sync "$dir" \
      "cp --reflink=never four.gcm copy.bin" "$old" -a four.gcm out
  fi
  [ "$pty_too" = yes ] || return 0
  echo "-- back to back, no sync between the runs"
  pair "zolvane -a (back to back)" none "$dir" "cp --reflink=never four.gcm copy.bin" \
    "$zolvane" -a four.gcm out
  echo "-- on a pseudo terminal, sync before every run"
  pair "script -qc 'zolvane -a four.gcm out'" sync "$dir" "cp --reflink=never four.gcm copy.bin" \
    script -qc "$zolvane -a four.gcm out" /dev/null
}

echo "four.gcm: four images, $(stat -c %s four.gcm) bytes; $(nproc) cores; $runs pairs per line"
header "$(df -T . | awk 'NR == 2 {print $2}') ($work), sync before every run"
tools "$work" yes

xfs_reason=""
if [ "$(id -u)" != 0 ]; then
  xfs_reason="not root"
elif ! command -v mkfs.xfs >/dev/null; then
  xfs_reason="no mkfs.xfs"
else
  rm -f xfs.img
  truncate -s 6G xfs.img
  mkdir -p xfs
  if mkfs.xfs -q -f -m reflink=1 xfs.img && mount -o loop xfs.img xfs; then
    trap 'umount "$work/xfs"; rm -f "$work/xfs.img"' EXIT
    cp --reflink=never four.gcm xfs/four.gcm
    sync
    header "xfs with reflink on a loop device, sync before every run"
    tools "$work/xfs" no
    pair "zolvane -a four.gcm out (to reflink=always)" sync "$work/xfs" \
      "cp --reflink=always four.gcm copy.bin" "$zolvane" -a four.gcm out
    pair "zolvane -l four.gcm (the listing alone)" sync "$work/xfs" \
      "cp --reflink=always four.gcm copy.bin" "$zolvane" -l four.gcm
  else
    xfs_reason="cannot mount a loop device"
  fi
fi
[ -z "$xfs_reason" ] || echo "xfs skipped: $xfs_reason"

if command -v strace >/dev/null; then
  echo
  echo "== system calls of one run (strace -f -c)"
  for dir in "$work" $([ -z "$xfs_reason" ] && echo "$work/xfs"); do
    echo "-- $(df -T "$dir" | awk 'NR == 2 {print $2}')"
    calls "$dir" "$zolvane" -a four.gcm out
    [ -z "$old" ] || calls "$dir" "$old" -a four.gcm out
    calls "$dir" cp --reflink=never four.gcm copy.bin
    [ "$dir" = "$work" ] || calls "$dir" cp --reflink=always four.gcm copy.bin
  done
fi
