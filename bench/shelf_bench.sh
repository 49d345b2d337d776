#!/usr/bin/env bash
# Times a shelf in one run, `zolvane -a c1.gcm c2.gcm c3.gcm out --full
# --format rvz`, against Dolphin's own converter doing the same discs one
# after another:
#
#   bench/shelf_bench.sh [BUILD_DIR] [RUNS] [WORK_DIR]
#
# Inputs (written by the build's bench_images, once, then kept in WORK_DIR):
# three containers of two games each, every game SHELF_MIB MiB (768 by
# default, a mid-sized GameCube game) of files that alternate 4 MiB of
# random bytes with 4 MiB of text-like bytes; and the six whole discs that
# `zolvane -a ... --full` makes of them, which dolphin-tool converts.
#   - the reference: `dolphin-tool convert -f rvz -b 131072 -c zstd -l 5` of
#     each whole disc in turn (Dolphin's recommended settings, which the tool
#     uses), reading discs of 1,459,978,240 bytes with their junk;
#   - the tool: one run over the three containers, junk generated;
#   - the tool with --hash added (CRC32, MD5 and SHA-1 of every whole disc,
#     which dolphin-tool does not compute), reported beside.
# Each round runs the three, the order reversed every other round; the
# outputs of the run before are removed and `sync` runs (not timed) before
# every run; the inputs are read once first, so that they come from the page
# cache. Each line gives the median with the spread (min-max) over RUNS
# rounds of the wall time, of the CPU time (user + system, children
# included), of the per-round ratios to the reference, and the outputs'
# bytes. The load averages at the start and the end tell how busy the
# machine was.
set -euo pipefail
# shellcheck source=bench/copy_common.sh
source "$(dirname "$0")/copy_common.sh" "$@"
mib=${SHELF_MIB:-768}
# Its inputs take about 13 GB: kept in a WORK_DIR that was given, for the next
# run, else removed.
[ -n "${3:-}" ] || trap 'rm -rf "$work"' EXIT
dolphin=$(command -v dolphin-tool || echo /usr/games/dolphin-tool)
mkdir -p user

# Game IDs GSAE01 and GSBE01 in c1, GSCE01 and GSDE01 in c2, and so on.
first_letters=(A C E)
for c in 1 2 3; do
  [ -f c$c.gcm ] || "$build/tests/formats/bench_images" shelf c$c.gcm "$mib" 2 "${first_letters[c - 1]}"
done
if [ ! -d discs ]; then
  rm -rf discs.part && mkdir discs.part
  "$zolvane" -a c1.gcm c2.gcm c3.gcm discs.part --full --quiet >/dev/null
  mv discs.part discs
fi
cat c?.gcm discs/*.gcm >/dev/null

# Dolphin's converter, one whole disc after another.
convert_each() {
  local disc
  for disc in discs/*.gcm; do
    "$dolphin" convert -u "$work/user" -i "$disc" -o "reference/$(basename "$disc" .gcm).rvz" \
      -f rvz -b 131072 -c zstd -l 5
  done
}

line() { printf '%-26s %-22s %-22s %-22s %-22s %s\n' "$@"; }
bytes() { du -sb "$1" | cut -f1; }

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "$(nproc) cores; $runs rounds; 3 containers, 6 games of $mib MiB; $(df -T . | awk 'NR == 2 {print $2}') ($work); load $(load)"

declare -A walls cpus ratios cpu_ratios sizes round
sides=(reference tool hashed)
for ((i = 0; i < runs; i++)); do
  order="reference tool hashed"
  [ $((i % 2)) -eq 0 ] || order="hashed tool reference"
  round=()
  for side in $order; do
    rm -rf reference out && mkdir reference out
    sync
    case $side in
      reference) round[$side]=$(measure convert_each) ;;
      tool) round[$side]=$(measure "$zolvane" -a c1.gcm c2.gcm c3.gcm out --full --format rvz --quiet) ;;
      hashed)
        round[$side]=$(measure "$zolvane" -a c1.gcm c2.gcm c3.gcm out --full --format rvz --quiet --hash)
        ;;
    esac
    dir=out
    [ "$side" != reference ] || dir=reference
    count=$(find $dir -name '*.rvz' | wc -l)
    [ "$count" -eq 6 ] || { echo "$side wrote $count discs, not 6" >&2; exit 1; }
    sizes[$side]=$(bytes $dir)
  done
  reference=${round[reference]}
  for side in "${sides[@]}"; do
    t=${round[$side]}
    walls[$side]+="${t% *} " cpus[$side]+="${t#* } "
    ratios[$side]+="$(quotient "${t% *}" "${reference% *}") "
    cpu_ratios[$side]+="$(quotient "${t#* }" "${reference#* }") "
  done
done
rm -rf reference out

echo "load at the end: $(load) ($(uptime))"
line "run" "wall s" "CPU s (user+system)" "wall ratio, paired" "CPU ratio, paired" "output bytes"
line "dolphin-tool, disc by disc" "$(column "${walls[reference]}")" "$(column "${cpus[reference]}")" 1 1 \
  "${sizes[reference]}"
line "zolvane -a" "$(column "${walls[tool]}")" "$(column "${cpus[tool]}")" \
  "$(column "${ratios[tool]}")" "$(column "${cpu_ratios[tool]}")" "${sizes[tool]}"
line "zolvane -a --hash" "$(column "${walls[hashed]}")" "$(column "${cpus[hashed]}")" \
  "$(column "${ratios[hashed]}")" "$(column "${cpu_ratios[hashed]}")" "${sizes[hashed]}"
