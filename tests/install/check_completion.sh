#!/usr/bin/env bash
# Drives the bash completion of zolvane as bash would, with and without the
# bash-completion library, and checks what it offers at each argument.
# Usage: check_completion.sh COMPLETION_FILE
set -u
completion=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch multi.gcm notes.txt && mkdir out

run_cases() {
  failures=0
  # expect "<words, the last being the one completed>" "<sorted offers>"
  expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _zolvane
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')
    if [[ "$got" != "$want" ]]; then
      echo "$mode: [$*] offered \"$got\", expected \"$want\""
      failures=$((failures + 1))
    fi
  }
  expect "--help --version -a -e -h -help -j -l -t " zolvane ''
  expect "-h -help " zolvane -h
  expect "--help " zolvane --h
  expect "" zolvane --version ''
  expect "multi.gcm " zolvane -t m
  expect "" zolvane -t multi.gcm ''
  expect "multi.gcm " zolvane -J m
  expect "multi.gcm " zolvane -l m
  expect "multi.gcm " zolvane /L m
  expect "multi.gcm " zolvane -A m
  expect "out " zolvane -a multi.gcm ''
  expect "-- --brief --domain --map --scan " zolvane -l multi.gcm --
  expect "--files --format --full " zolvane -a --f
  expect "rvz " zolvane -e --format r
  expect "library " zolvane -a multi.gcm --layout l
  expect "notes.txt " zolvane -t --dat n
  expect "multi.gcm " zolvane -e --quiet 1 --format iso m
  expect "out " zolvane -a --map notes.txt multi.gcm o
  expect "multi.gcm " zolvane -l -- m
  expect "" zolvane -e ''
  expect "multi.gcm " zolvane -e 1 m
  expect "out " zolvane -e 1 multi.gcm ''
  expect "" zolvane -e 1 multi.gcm out ''
  expect "" zolvane -l multi.gcm ''
  expect "" zolvane -help ''
  expect "" zolvane -x ''
  return $failures
}

status=0
for mode in plain bash-completion; do
  library=/usr/share/bash-completion/bash_completion
  if [[ $mode == bash-completion && ! -r $library ]]; then
    echo "$mode: $library not installed, not checked"
    continue
  fi
  (
    set +u  # as in an interactive shell
    [[ $mode == bash-completion ]] && source "$library"
    source "$completion"
    run_cases
  ) || status=1
done
exit $status
