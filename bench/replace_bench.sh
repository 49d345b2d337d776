#!/usr/bin/env bash
# The cost of the flush before a rename that replaces a file: `zolvane -e 1`
# of a 1 GiB image over an earlier copy of it (already on the disk), against
# `cp` of the same image over the same file, which leaves its data to the
# system's cache and returns at once:
#
#   bench/replace_bench.sh [BUILD_DIR] [RUNS] [WORK_DIR]
#
# On WORK_DIR's file system (the machine's disk, ext4 here), then, as root
# with mkfs.xfs, on XFS mounted from a loop device in WORK_DIR: without reflink
# (the image is copied) and with it (the tool and cp both clone). Each round
# times four runs, the order reversed every other round:
#   - cp over the copy, and zolvane over the copy (flushed before its rename);
#   - cp onto a free name, and zolvane onto a free name (not flushed).
# Before every timed run, the copy is in place (or removed) and `sync` has put
# everything on the disk, as for a copy written minutes before; neither is
# timed. Each line gives the median and the spread (min-max) over RUNS rounds
# of the wall time and the CPU time (user + system), and of the ratio to the
# cp run of the same round; the last line of each file system, the ratio of
# zolvane over the copy to zolvane onto a free name.
set -euo pipefail
# shellcheck source=bench/copy_common.sh
source "$(dirname "$0")/copy_common.sh" "$@"
name=zolvane_big_image.gcm

# The container, and its image as the tool writes it, for cp.
[ -f big.gcm ] || "$build/tests/fixture/gcmfixture" big-image big.gcm 1024
if [ ! -f image.bin ]; then
  rm -rf first && mkdir first
  "$zolvane" -e 1 big.gcm first >/dev/null
  mv "first/$name" image.bin && rmdir first
fi

# one DIR SIDE: one timed run of SIDE (cp-over, tool-over, cp-free,
# tool-free) in DIR; prints "wall cpu".
one() {
  local dir=$1 side=$2
  case $side in
    *-over) [ -f "$dir/out/$name" ] || cp "$dir/image.bin" "$dir/out/$name" ;;
    *-free) rm -f "$dir/out/$name" ;;
  esac
  sync
  cd "$dir"
  case $side in
    cp-*) out=/dev/null measure cp image.bin "out/$name" ;;
    tool-*) out=$dir/progress.txt measure "$zolvane" -e 1 big.gcm out ;;
  esac
  cd "$work"
  cmp -s "$dir/image.bin" "$dir/out/$name" || {
    echo "$side in $dir: the copy differs from the image" >&2
    exit 1
  }
}

bench() {
  local dir=$1 i side order t
  local -A wall cpu
  mkdir -p "$dir/out"
  [ "$dir" = "$work" ] || cp big.gcm image.bin "$dir/"
  for ((i = 0; i < runs; i++)); do
    order="cp-over tool-over cp-free tool-free"
    [ $((i % 2)) -eq 0 ] || order="tool-free cp-free tool-over cp-over"
    for side in $order; do
      t=$(one "$dir" "$side")
      wall[$side]+="${t% *} "
      cpu[$side]+="${t#* } "
    done
  done
  for side in cp-over tool-over cp-free tool-free; do
    local ratio="" cpu_ratio="" base=cp-${side#*-} k
    local -a walls cpus base_walls base_cpus
    read -ra walls <<<"${wall[$side]}"
    read -ra cpus <<<"${cpu[$side]}"
    read -ra base_walls <<<"${wall[$base]}"
    read -ra base_cpus <<<"${cpu[$base]}"
    for ((k = 0; k < runs; k++)); do
      ratio+="$(quotient "${walls[k]}" "${base_walls[k]}") "
      cpu_ratio+="$(quotient "${cpus[k]}" "${base_cpus[k]}") "
    done
    printf '%-12s %-26s %-26s %-26s %s\n' "$side" "$(column "${wall[$side]}")" \
      "$(column "${cpu[$side]}")" "$(column "$ratio")" "$(column "$cpu_ratio")"
  done
  local flush=""
  read -ra over <<<"${wall[tool-over]}"
  read -ra free <<<"${wall[tool-free]}"
  for ((k = 0; k < runs; k++)); do flush+="$(quotient "${over[k]}" "${free[k]}") "; done
  echo "tool-over / tool-free (wall): $(column "$flush")"
  rm -rf "$dir/out" "$dir/progress.txt"
}

header() {
  echo
  echo "== $1"
  printf '%-12s %-26s %-26s %-26s %s\n' "run" "wall s, median (min-max)" "CPU s (user+system)" \
    "wall ratio to cp" "CPU ratio to cp"
}

echo "big.gcm: one image of $(stat -c %s image.bin) bytes; $(nproc) cores; $runs rounds"
header "$(df -T . | awk 'NR == 2 {print $2}') ($work)"
bench "$work"

if [ "$(id -u)" != 0 ] || ! command -v mkfs.xfs >/dev/null; then
  echo "xfs skipped: needs root and mkfs.xfs"
  exit 0
fi
trap 'umount "$work/xfs" 2>/dev/null; rm -f "$work/xfs.img"' EXIT
for reflink in 0 1; do
  umount "$work/xfs" 2>/dev/null || true
  rm -f xfs.img
  truncate -s 6G xfs.img
  mkdir -p xfs
  mkfs.xfs -q -f -m reflink=$reflink xfs.img
  mount -o loop xfs.img xfs
  header "xfs, reflink=$reflink, on a loop device"
  bench "$work/xfs"
done
