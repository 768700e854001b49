#!/usr/bin/env bash
# A level's solution tests something: each one, with one of its blocks confirmed one cell
# off where it belongs, must fail (exit 1) instead of passing. The last block is moved
# first, one cell to the left and then to the right; where the level forgives that (a
# block that only has to bear on a device, say), the blocks before it are tried in turn.
set -uo pipefail
game=$1
solutions=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tr-solutions-XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
for solution in "$solutions"/*.play; do
  name=$(basename "$solution")
  steers=$(grep -n '^steer [0-9]* [0-9]*$' "$solution" | cut -d: -f1 | tac)
  if [ -z "$steers" ] && grep -q '^tap @guideTishi' "$solution"; then
    continue  # played through a tutorial, which takes no touch but the one it shows
  fi
  if [ -z "$steers" ]; then
    echo "$name: no steer to move"
    failures=$((failures + 1))
    continue
  fi
  caught=0
  for line in $steers; do
    for shift in -1 1; do
      awk -v line="$line" -v d="$shift" 'NR == line { $2 = $2 + d } { print }' "$solution" >"$work/$name"
      "$game" --script "$work/$name" >"$work/$name.out" 2>&1
      status=$?
      if [ "$status" -eq 1 ]; then
        caught=1
        break 2
      fi
      if [ "$status" -ne 0 ]; then
        echo "$name: one cell off at line $line, the replay ended with $status instead of 1"
        cat "$work/$name.out"
        failures=$((failures + 1))
        caught=1
        break 2
      fi
    done
  done
  if [ "$caught" -eq 0 ]; then
    echo "$name: every block one cell off still passes"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
