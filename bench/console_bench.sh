#!/usr/bin/env bash
# What the progress line costs on Wine's console: zolvane.exe extracting one
# image on a pseudo terminal, with its progress line against --quiet, in
# paired runs; then how long Ctrl+C takes to end a copy:
#
#   bench/console_bench.sh [BUILD_DIR] [RUNS] [WORK_DIR]
#
# BUILD_DIR is the native build, whose gcmfixture writes the container (one
# image of ZOLVANE_MIB MiB, 480 by default); ZOLVANE_EXE names the tool
# (build-win/zolvane.exe by default). Each run goes through script(1), so
# that Wine gives the tool a console on a terminal; the order alternates in
# each pair, and the output of the run before is removed first. Each line
# gives the median with the spread (min-max) over RUNS pairs of the wall
# time, of the CPU time of the run's own processes (user + system; Wine's
# server, started beforehand, is not counted), and of the per-pair ratio to
# --quiet; then how many progress lines a run drew. Ctrl+C: a pseudo
# terminal of Python's pty module gets the byte 0x03 a second into a copy;
# the line gives the seconds from then until the process ended, its exit
# statuses with their counts (0xC000013A shows as 58), and how many runs had
# not ended 30 s later.
set -euo pipefail
exe=$(realpath "${ZOLVANE_EXE:-build-win/zolvane.exe}")
mib=${ZOLVANE_MIB:-480}
# shellcheck source=bench/copy_common.sh
source "$(dirname "$0")/copy_common.sh" "$@"
export WINEDEBUG=-all

[ -f big.gcm ] || "$build/tests/fixture/gcmfixture" big-image big.gcm "$mib"
cat big.gcm >/dev/null
# Wine's server and console start once, outside the timed runs.
script -qc "wine $exe --version" /dev/null >/dev/null

# What the terminal got goes to terminal.txt.
out=terminal.txt
run_on_terminal() {
  rm -rf out
  mkdir out
  measure script -qc "wine $exe -a big.gcm out $*" /dev/null
}

walls_p="" walls_q="" cpus_p="" cpus_q="" ratios="" updates=""
for ((i = 0; i < runs; i++)); do
  order="progress quiet"
  [ $((i % 2)) -eq 0 ] || order="quiet progress"
  for side in $order; do
    if [ "$side" = progress ]; then
      p=$(run_on_terminal)
      updates+="$(grep -o 'Dumping to' terminal.txt | wc -l) "
    else
      q=$(run_on_terminal --quiet)
    fi
  done
  walls_p+="${p% *} " cpus_p+="${p#* } " walls_q+="${q% *} " cpus_q+="${q#* } "
  ratios+="$(quotient "${p% *}" "${q% *}") "
done
rm -rf out terminal.txt

echo "big.gcm: one image of $mib MiB, $(stat -c %s big.gcm) bytes; $(nproc) cores; $runs pairs;" \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %-24s %-24s %s\n' "run on a pseudo terminal" "wall s, median (min-max)" \
  "CPU s (user+system)" "ratio to --quiet, paired"
printf '%-34s %-24s %-24s %s\n' "zolvane.exe -a --quiet" "$(column "$walls_q")" \
  "$(column "$cpus_q")" "1"
printf '%-34s %-24s %-24s %s\n' "zolvane.exe -a (progress line)" "$(column "$walls_p")" \
  "$(column "$cpus_p")" "$(column "$ratios")"
echo "lines drawn on the terminal in a run with the progress line: $(column "$updates" %d)"

interrupt() {
  rm -rf out
  mkdir out
  python3 - wine "$exe" -a big.gcm out <<'EOF'
import os, pty, select, sys, time

pid, fd = pty.fork()
if pid == 0:
    os.execvp(sys.argv[1], sys.argv[1:])

status = None

def drain(until):
    """Reads the terminal until `until` or the process's end; True at its end."""
    global status
    while until is None or time.monotonic() < until:
        ready, _, _ = select.select([fd], [], [], 0.02)
        if ready:
            try:
                os.read(fd, 65536)
            except OSError:
                pass
        done, waited = os.waitpid(pid, os.WNOHANG)
        if done == pid:
            status = waited
            return True
    return False

if drain(time.monotonic() + 1.0):
    sys.exit("the copy ended before the interrupt")
sent = time.monotonic()
os.write(fd, b"\x03")
if drain(sent + 30):
    print("%.3f %d" % (time.monotonic() - sent, os.waitstatus_to_exitcode(status)))
else:
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    print("hung -")
EOF
}

latencies="" statuses="" hung=0
for ((i = 0; i < runs; i++)); do
  r=$(interrupt)
  if [ "${r% *}" = hung ]; then
    hung=$((hung + 1))
  else
    latencies+="${r% *} " statuses+="${r#* } "
  fi
done
rm -rf out
printf '%-34s %-24s exit status %s; %d of %d still running after 30 s, killed\n' \
  "Ctrl+C one second into -a" "$(column "$latencies")" \
  "$(tr ' ' '\n' <<<"$statuses" | grep . | sort | uniq -c | tr -s ' \n' ' ')" "$hung" "$runs"
