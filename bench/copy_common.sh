# What the benchmarks share, sourced with their arguments:
#   [BUILD_DIR] [RUNS] [WORK_DIR]
# the build to time, the number of runs, and the folder to work in (a new
# one in TMPDIR by default), which becomes the working directory.
build=$(realpath "${1:-build}")
runs=${2:-7}
work=$(realpath -m "${3:-$(mktemp -d "${TMPDIR:-/tmp}/zolvane-bench-XXXXXX")}")
zolvane="$build/zolvane"
mkdir -p "$work"
cd "$work"

# Prints "wall cpu" in seconds of the command (CPU: user + system), its
# standard output to $out.
out=/dev/null
measure() {
  local TIMEFORMAT='%3R %3U %3S' times
  times=$({ time "$@" >"$out" 2>/dev/null; } 2>&1)
  echo "$times" | awk '{printf "%s %.3f\n", $1, $2 + $3}'
}

# "median (min-max)" of the numbers on standard input.
spread() {
  sort -g | awk -v f="${1:-%.3f}" '{v[NR] = $1}
    END {printf f " (" f "-" f ")", v[int((NR + 1) / 2)], v[1], v[NR]}'
}

# A / B, B at least the 1 ms that the times resolve.
quotient() { awk -v a="$1" -v b="$2" 'BEGIN {print a / (b < 0.001 ? 0.001 : b)}'; }

# column VALUES [FORMAT]: "median (min-max)" of the words of VALUES.
column() { tr ' ' '\n' <<<"$1" | grep . | spread "${2:-%.3f}"; }
