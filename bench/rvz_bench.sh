#!/usr/bin/env bash
# Times the RVZ writer against Dolphin's own converter, and the CISO writer
# against a plain copy, in paired runs:
#
#   bench/rvz_bench.sh [BUILD_DIR] [RUNS] [WORK_DIR]
#
# Inputs (written by the build's bench_images, once): mixed.iso, 256 MiB
# behind a GameCube header, stretches of 4 MiB that alternate between random
# bytes and text-like bytes that compress about 3:1; and junk.iso, a small
# disc followed by its junk up to a whole disc (1,459,978,240 bytes).
# Each format goes through tests/formats/write_image, which reads the image
# in 64 KiB pieces and hands them to the writer as an extraction does.
#   - RVZ of each input: write_image rvz against `dolphin-tool convert -f rvz
#     -b 131072 -c zstd -l 5` (Dolphin's recommended settings, which the
#     writer uses), both on every core;
#   - CISO of mixed.iso: write_image ciso against `cp --reflink=never`.
# In each pair the order alternates, the outputs of the run before are
# removed, and `sync` runs (not timed) before every run; the inputs are read
# once first, so that they come from the page cache. Each line gives the
# median with the spread (min-max) over RUNS pairs of the wall time, of the
# CPU time (user + system), of the per-pair ratios to the reference, and the
# output's size. The load averages at the start and the end tell how busy the
# machine was.
set -euo pipefail
# shellcheck source=bench/copy_common.sh
source "$(dirname "$0")/copy_common.sh" "$@"
write_image="$build/tests/formats/write_image"
dolphin=$(command -v dolphin-tool || echo /usr/games/dolphin-tool)
mkdir -p user

[ -f mixed.iso ] || "$build/tests/formats/bench_images" mixed mixed.iso 256
[ -f junk.iso ] || "$build/tests/formats/bench_images" junk junk.iso
cat mixed.iso junk.iso >/dev/null

line() { printf '%-28s %-22s %-22s %-22s %-22s %s\n' "$@"; }

# pair NAME REFERENCE_NAME OUTPUT REFERENCE_OUTPUT REFERENCE_COMMAND -- COMMAND...
pair() {
  local name=$1 reference_name=$2 output=$3 reference_output=$4 reference=$5
  shift 6
  local i side order r t walls="" cpus="" rwalls="" rcpus="" ratios="" cpu_ratios=""
  local size reference_size
  for ((i = 0; i < runs; i++)); do
    order="reference tool"
    [ $((i % 2)) -eq 0 ] || order="tool reference"
    for side in $order; do
      rm -f "$output" "$reference_output"
      sync
      if [ "$side" = reference ]; then
        # shellcheck disable=SC2086 # the command's words
        r=$(measure $reference)
        reference_size=$(stat -c %s "$reference_output")
      else
        t=$(measure "$@")
        size=$(stat -c %s "$output")
      fi
    done
    walls+="${t% *} " cpus+="${t#* } " rwalls+="${r% *} " rcpus+="${r#* } "
    ratios+="$(quotient "${t% *}" "${r% *}") "
    cpu_ratios+="$(quotient "${t#* }" "${r#* }") "
  done
  line "$reference_name" "$(column "$rwalls")" "$(column "$rcpus")" 1 1 "$reference_size"
  line "$name" "$(column "$walls")" "$(column "$cpus")" "$(column "$ratios")" \
    "$(column "$cpu_ratios")" "$size"
  rm -f "$output" "$reference_output"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "$(nproc) cores; $runs pairs per line; $(df -T . | awk 'NR == 2 {print $2}') ($work); load $(load)"
line "run" "wall s" "CPU s (user+system)" "wall ratio, paired" "CPU ratio, paired" "output bytes"
for input in mixed junk; do
  pair "write_image rvz $input.iso" "dolphin-tool $input.iso" ours.rvz dolphin.rvz \
    "$dolphin convert -u $work/user -i $input.iso -o dolphin.rvz -f rvz -b 131072 -c zstd -l 5" \
    -- "$write_image" rvz "$input.iso" ours.rvz
done
pair "write_image ciso mixed.iso" "cp mixed.iso" ours.ciso copy.iso \
  "cp --reflink=never mixed.iso copy.iso" \
  -- "$write_image" ciso mixed.iso ours.ciso
echo "load at the end: $(load)"
