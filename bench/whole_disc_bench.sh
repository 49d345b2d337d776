#!/usr/bin/env bash
# Whole discs: `zolvane -t --full --hash` of one disc (junk generated, three
# hashes) against `openssl md5` of the same disc already written and cached,
# with `dolphin-tool verify` (CRC32 and SHA-1) beside it; then `-e 1 --full`
# against `cp --reflink=never` of the written disc. Paired runs, the order
# alternating, medians with (min-max) of wall and CPU time.
# Usage: bench/whole_disc_bench.sh BUILD [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD [RUNS]}" && pwd)
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/fixture/gcmfixture" demo "$work/demo.gcm" >/dev/null
python3 - "$build/zolvane" "$work" "$runs" <<'PY'
import os, statistics, struct, subprocess, sys, time
tool, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
demo = open(f"{work}/demo.gcm", "rb").read()
one = bytearray(b"COBRAMB1" + b"\0" * 56) + struct.pack(">I", 0x8000) + b"\0" * 4
one += b"\0" * (0x8000 - len(one)) + demo[0x8000:0x8000 + 169545]
open(f"{work}/one.gcm", "wb").write(one)
os.makedirs(f"{work}/out")
subprocess.run([tool, "-e", "1", f"{work}/one.gcm", work, "--full", "--quiet"],
               stdout=subprocess.DEVNULL, check=True)
disc = f"{work}/zolvane_demo_adventure.gcm"
subprocess.run(["cat", disc], stdout=subprocess.DEVNULL)

def timed(cmd):
    before, start = os.times(), time.time()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    after = os.times()
    return time.time() - start, (after.children_user - before.children_user) + (
        after.children_system - before.children_system)

def paired(name, a, b, prepare=lambda: None):
    times = {"a": [], "b": []}
    for i in range(runs):
        for side in ("a", "b") if i % 2 == 0 else ("b", "a"):
            prepare()
            times[side].append(timed(a if side == "a" else b))
    ratios = [x[0] / y[0] for x, y in zip(times["a"], times["b"])]
    def fmt(values):
        return f"{statistics.median(values):.3f} ({min(values):.3f}-{max(values):.3f})"
    print(f"{name}: {fmt([t[0] for t in times['a']])} s against {fmt([t[0] for t in times['b']])} s; "
          f"CPU {statistics.median([t[1] for t in times['a']]):.2f} s against "
          f"{statistics.median([t[1] for t in times['b']]):.2f} s; paired ratio {fmt(ratios)}")

paired("-t --full --hash / openssl md5",
       [tool, "-t", f"{work}/one.gcm", "--full", "--hash"], ["openssl", "md5", disc])
dolphin = "/usr/games/dolphin-tool"
if os.path.exists(dolphin):
    paired("-t --full --hash / dolphin-tool verify",
           [tool, "-t", f"{work}/one.gcm", "--full", "--hash"],
           [dolphin, "verify", "-u", f"{work}/user", "-i", disc])
def clear():
    for name in os.listdir(f"{work}/out"):
        os.remove(f"{work}/out/{name}")
    subprocess.run(["sync"])
paired("-e 1 --full / cp --reflink=never",
       [tool, "-e", "1", f"{work}/one.gcm", f"{work}/out", "--full", "--quiet"],
       ["cp", "--reflink=never", disc, f"{work}/out/copy.gcm"], clear)
PY
