#!/usr/bin/env bash
# Fails when clang-tidy 14 finds anything that .clang-tidy checks in the
# sources under src that a build compiles, and names each finding; installs
# clang-tidy when it is missing. It reads the build's compile commands (CMake
# writes them when it configures) and takes minutes on two cores.
#
#   tools/run-clang-tidy.sh [BUILD_DIR] [FILE_REGEX]
#
# BUILD_DIR defaults to build; FILE_REGEX narrows the files (src/rescue/, say).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --tidy

build="${1:-build}"
files="${2:-src/}"
[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" >/dev/null
# The build's flags are GCC's: clang is told not to mind those it lacks.
run-clang-tidy-14 -p "$build" -j"$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
  "$PWD/$files"
