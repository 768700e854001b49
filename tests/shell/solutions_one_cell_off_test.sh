#!/usr/bin/env bash
# A level's solution tests something: each one, with its last block confirmed one cell to
# the left of where it belongs, must fail (exit 1) instead of passing.
set -uo pipefail
game=$1
solutions=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tr-solutions-XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
for solution in "$solutions"/*.play; do
  name=$(basename "$solution")
  last=$(grep -n '^steer [0-9]* [0-9]*$' "$solution" | tail -n 1 | cut -d: -f1)
  if [ -z "$last" ]; then
    echo "$name: no steer to move"
    failures=$((failures + 1))
    continue
  fi
  awk -v line="$last" 'NR == line { $2 = $2 - 1 } { print }' "$solution" >"$work/$name"
  "$game" --script "$work/$name" >"$work/$name.out" 2>&1
  status=$?
  if [ "$status" -ne 1 ]; then
    echo "$name: one cell off at line $last, the replay ended with $status instead of 1"
    cat "$work/$name.out"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
