#!/usr/bin/env bash
# Times the junk generator and the hashes over a whole GameCube disc
# (1,459,978,240 bytes), in paired runs against the system's own tools:
#
#   bench/junk_bench.sh [BUILD_DIR] [RUNS] [WORK_DIR]
#
#   - junk_stream > /dev/null (a whole disc of zeros given back their junk, as
#     a scrubbed disc's copy with --full does, and written) against
#     `cat disc.iso > /dev/null` of a disc image in the page cache;
#   - junk_stream --hash (generated and hashed: CRC32, MD5 and SHA-1, as
#     `-t --full --hash` of a scrubbed disc does) and hash_file disc.iso (the
#     hashing writer over the cached image, read in 64 KiB pieces as the copy
#     does) against `openssl md5 disc.iso`, the slowest of the three hashes.
#
# disc.iso is a disc of junk that junk_stream writes into WORK_DIR, read once
# so that it is cached, and removed at the end. In each pair the order
# alternates (the reference first, then the other first). Each line gives the
# median with the spread (min-max) over RUNS pairs of the wall time, of the CPU
# time (user + system), of the per-pair ratio to the reference, and the bytes
# per second of the median.
set -euo pipefail
# shellcheck source=bench/copy_common.sh
source "$(dirname "$0")/copy_common.sh" "$@"
trap 'rm -f "$work/disc.iso"' EXIT

junk_stream="$build/bench/junk_stream"
hash_file="$build/bench/hash_file"
disc_size=1459978240
"$junk_stream" >disc.iso
cat disc.iso >/dev/null

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# One number a line, for median and spread.
words() { tr ' ' '\n' <<<"$1" | grep .; }

row() {  # NAME WALLS CPUS [RATIOS CPU_RATIOS]
  local rate
  rate=$(awk -v s="$disc_size" -v t="$(words "$2" | median)" 'BEGIN {printf "%.2f GB/s", s / t / 1e9}')
  printf '%-36s %-22s %-22s %-10s %s\n' "$1" "$(words "$2" | spread)" "$(words "$3" | spread)" \
    "$rate" "${4:+$(words "$4" | spread) CPU $(words "$5" | spread)}"
}

# pair NAME REFERENCE_NAME REFERENCE_COMMAND -- COMMAND...: RUNS paired runs.
pair() {
  local name=$1 reference_name=$2 reference=$3
  shift 4
  local i side order r t r_wall="" r_cpu="" t_wall="" t_cpu="" ratio="" cpu_ratio=""
  for ((i = 0; i < runs; i++)); do
    order="reference tool"
    [ $((i % 2)) -eq 0 ] || order="tool reference"
    for side in $order; do
      if [ "$side" = reference ]; then
        # shellcheck disable=SC2086 # the command's words
        r=$(measure $reference)
      else
        t=$(measure "$@")
      fi
    done
    r_wall+="${r% *} " r_cpu+="${r#* } " t_wall+="${t% *} " t_cpu+="${t#* } "
    ratio+="$(quotient "${t% *}" "${r% *}") "
    cpu_ratio+="$(quotient "${t#* }" "${r#* }") "
  done
  row "$reference_name" "$r_wall" "$r_cpu"
  row "$name" "$t_wall" "$t_cpu" "$ratio" "$cpu_ratio"
}

header() {
  echo
  echo "== $1"
  printf '%-36s %-22s %-22s %-10s %s\n' "run" "wall s, median (min-max)" "CPU s (user+system)" \
    "bytes/s" "ratio to the reference, paired"
}

echo "disc.iso: $(stat -c %s disc.iso) bytes of junk in $work; $(nproc) cores; $runs pairs per line"
header "the junk of a whole disc"
pair "junk_stream > /dev/null" "cat disc.iso > /dev/null" "cat disc.iso" -- "$junk_stream"
pair "junk_stream --hash" "cat disc.iso > /dev/null" "cat disc.iso" -- "$junk_stream" --hash
header "hashes of a whole disc"
pair "hash_file disc.iso" "openssl md5 disc.iso" "openssl md5 disc.iso" -- "$hash_file" disc.iso
pair "junk_stream --hash" "openssl md5 disc.iso" "openssl md5 disc.iso" -- "$junk_stream" --hash

echo
echo "hashes of disc.iso: $("$hash_file" disc.iso)"
echo "openssl md5:        $(openssl md5 -r disc.iso)"
echo "sha1sum:            $(sha1sum disc.iso)"
