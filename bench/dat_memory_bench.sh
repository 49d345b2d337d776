#!/usr/bin/env bash
# Peak memory (maximum resident set size, from /usr/bin/time -v) and wall
# time of `zolvane -t demo.gcm --dat DAT` against the same run without
# --dat, for DATs in Redump's form of 2,001 roms (Redump's GameCube DAT has
# about that many) and of about 100 MB, plain, zipped and gzipped. The bound:
# the extra peak at most 80 bytes a rom plus the names' bytes plus 4 MiB;
# the whole process under 64 MiB with 2,001 roms and under 200 MB with
# 100 MB. Each row is the median of RUNS runs (default 3) with its spread.
#
#   bench/dat_memory_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/zolvane-dat-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/tests/fixture/gcmfixture" demo "$work/demo.gcm"

# Writes a DAT of N games in Redump's form; prints the bytes of its names.
make_dat() {
  python3 - "$1" "$2" <<'PY'
import sys
path, games = sys.argv[1], int(sys.argv[2])
names = 0
with open(path, 'w', newline='') as out:
    out.write('<?xml version="1.0"?>\r\n<!DOCTYPE datafile PUBLIC "-//Logiqx//DTD ROM Management '
              'Datafile//EN" "http://www.logiqx.com/Dats/datafile.dtd">\r\n<datafile>\r\n'
              '\t<header>\r\n\t\t<name>Nintendo - GameCube</name>\r\n\t</header>\r\n')
    for i in range(games):
        name = 'Made-up Disc %d - A Longer Subtitle of the Game (USA) (En,Fr,De,Es,It) (Rev 1)' % i
        names += len(name)
        out.write('\t<game name="%s">\r\n\t\t<category>Games</category>\r\n\t\t<description>%s'
                  '</description>\r\n\t\t<rom name="%s.iso" size="1459978240" crc="%08X" '
                  'md5="%032X" sha1="%040X"/>\r\n\t</game>\r\n' % (name, name, name, i, i * 3, i * 7))
    out.write('</datafile>\r\n')
print(names)
PY
}

# Median and spread (min-max) of RUNS peaks in KiB, and the median wall time.
measure() {
  local peaks=() walls=()
  for _ in $(seq "$runs"); do
    /usr/bin/time -v -o "$work/time.txt" "$build/zolvane" -t "$work/demo.gcm" "$@" \
      >/dev/null 2>&1 || true
    peaks+=("$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")")
    walls+=("$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
      for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$work/time.txt")")
  done
  printf '%s\n' "${peaks[@]}" | sort -n | awk '{v[NR] = $1} END {
    printf "%9.1f %13s", v[int((NR + 1) / 2)] / 1024, sprintf("%.1f-%.1f", v[1] / 1024, v[NR] / 1024)}'
  printf '%s\n' "${walls[@]}" | sort -n | awk '{v[NR] = $1} END {printf " %8.2f", v[int((NR + 1) / 2)]}'
}

printf '%-22s %8s %9s %9s %13s %8s %9s\n' dat roms dat-MB peak-MiB spread-MiB wall-s bound-MiB
base=$(measure --hash)
printf '%-22s %8s %9s %s %9s\n' "(no --dat)" - - "$base" -
base_kib=$(echo "$base" | awk '{print $1 * 1024}')
for games in 2001 210000; do
  names=$(make_dat "$work/gc.dat" "$games")
  (cd "$work" && python3 -c "import zipfile; zipfile.ZipFile('gc.zip','w',zipfile.ZIP_DEFLATED).write('gc.dat')" &&
    gzip -kf gc.dat)
  bound=$(echo "($base_kib + ($games * 80 + $names) / 1024 + 4096) / 1024" | bc -l)
  for dat in gc.dat gc.zip gc.dat.gz; do
    printf "%-22s %8d %9.2f %s %9.1f\n" "$dat" "$games" \
      "$(echo "$(stat -c %s "$work/$dat") / 1000000" | bc -l)" "$(measure --dat "$work/$dat")" \
      "$bound"
  done
done
