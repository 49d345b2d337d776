#!/usr/bin/env bash
# Fails when a C++ file under src, tests, fuzz or bench is not formatted as
# .clang-format says, and names each difference; installs clang-format when
# it is missing. Reformat a file with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --format

mapfile -t files < <(find src tests fuzz bench -type f \( -name '*.cc' -o -name '*.cpp' -o -name '*.h' \) | sort)
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "clang-format: the files named above differ from their formatting" >&2
  exit 1
fi
echo "clang-format: ${#files[@]} files formatted"
