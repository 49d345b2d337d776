#!/usr/bin/env bash
# Builds a fuzzer with clang and runs it for a bounded time.
#
#   fuzz/run.sh [SECONDS] [extra libFuzzer options...]
#
# SECONDS defaults to 60. The reader's corpus grows in build-fuzz/corpus
# (seeded from the fixture builder's containers on every run), the mapfile
# parser's in build-fuzz/corpus-mapfile (seeded from fuzz/mapfile_seeds), the
# DAT reader's in build-fuzz/corpus-dat (seeded from fuzz/dat_seeds, with the
# words of fuzz/dat.dict), and all are kept between runs; a crash, leak or
# timeout leaves its input in build-fuzz/artifacts/ and makes the script fail.
# Environment: FUZZ_TARGET chooses the fuzzer, reader (the default), mapfile
# or dat; FUZZ_JOBS runs that many fuzzing processes side by side (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true

installed=$(dpkg-query -W -f='${Status}\n' clang-14 libclang-rt-14-dev 2>/dev/null |
  grep -c 'ok installed' || true)
if [ "$installed" -ne 2 ]; then
  echo "fuzz/run.sh needs clang-14 and libclang-rt-14-dev: tools/install-deps.sh --fuzz installs them" >&2
  exit 1
fi

build=build-fuzz
extra=()
case "${FUZZ_TARGET:-reader}" in
  reader)
    fuzzer=reader_fuzzer
    targets=(reader_fuzzer fuzz_seeds)
    corpus="$build/corpus"
    seeds="$build/fuzz/seeds"
    max_len=65536 # room for a few images with their headers and tables
    ;;
  mapfile)
    fuzzer=mapfile_fuzzer
    targets=(mapfile_fuzzer)
    corpus="$build/corpus-mapfile"
    seeds=fuzz/mapfile_seeds
    max_len=4096 # a few dozen lines: the grammar is all in them
    ;;
  dat)
    fuzzer=dat_fuzzer
    targets=(dat_fuzzer)
    corpus="$build/corpus-dat"
    seeds=fuzz/dat_seeds
    max_len=16384 # a few games, with room for odd encodings
    extra=(-dict=fuzz/dat.dict)
    ;;
  *)
    echo "FUZZ_TARGET must be reader, mapfile or dat" >&2
    exit 2
    ;;
esac
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DZOLVANE_FUZZ=ON -DZOLVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)"

mkdir -p "$corpus" "$build/artifacts"
jobs="${FUZZ_JOBS:-1}"
options=(
  -max_total_time="$seconds"
  -max_len="$max_len"
  "${extra[@]}"
  -timeout=10         # any input that takes this long is a hang
  -rss_limit_mb=2048
  -malloc_limit_mb=512
  -print_final_stats=1
  -artifact_prefix="$build/artifacts/"
)
if [ "$jobs" -gt 1 ]; then options+=(-jobs="$jobs" -workers="$jobs"); fi

echo "Running $fuzzer for ${seconds}s"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/$fuzzer" "${options[@]}" "$@" "$corpus" "$seeds"
