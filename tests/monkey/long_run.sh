#!/usr/bin/env bash
# The long monkey run: EVENTS random events in rounds of EVERY, each round's game killed
# with SIGKILL near its EVERY-th event (after the time that many events take, measured
# first) and the save reloaded by a fresh game before the next round plays on it.
# Reports crashes, sanitizer reports, invariant breaches, saves that do not load and
# progress lost past the last flush (a key of the save on disk at the kill that the
# reloaded game does not hold as it was). Exit 0 when nothing was found.
#
#   tests/monkey/long_run.sh [EXE] [EVENTS] [EVERY] [SEED]
#   (defaults: build/src/tangram-road 1000000 10000 1; an ASan build: build-asan/src/tangram-road)
#   LONG_RUN_OPEN=1 starts from a save with every level opened instead of a first start.
set -u
exe=${1:-build/src/tangram-road}
events=${2:-1000000}
every=${3:-10000}
seed=${4:-1}
[ -x "$exe" ] || { echo "long_run: no game executable at $exe" >&2; exit 2; }
command -v python3 >/dev/null || { echo "long_run: needs python3 to read the saves" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tr-monkey-long-XXXXXX")
trap 'rm -rf "$work"' EXIT
save="$work/save"
mkdir -p "$save"
printf 'boot\n' >"$work/reload.play"
if [ "${LONG_RUN_OPEN:-0}" = 1 ]; then
  printf 'store isFirstJoin true\nstore maxScene 1000\nstore maxLevel 99\nboot\n' >"$work/open.play"
  "$exe" --script "$work/open.play" --save-dir "$save" >/dev/null || { echo "long_run: cannot open the levels" >&2; exit 2; }
fi

# The pace of this build on this machine, from a short run of its own.
start=$(date +%s.%N)
"$exe" --monkey 1000 --seed "$seed" --save-dir "$work/pace" >/dev/null 2>&1
pace=$(python3 -c "import sys; print(max(1.0, 1000 / max(1e-3, float(sys.argv[2]) - float(sys.argv[1]))))" "$start" "$(date +%s.%N)")
round_seconds=$(python3 -c "print(round(max(0.2, $every / $pace), 2))")
rounds=$(( (events + every - 1) / every ))
echo "long_run: $rounds rounds of $every events at about $(printf %.0f "$pace") events/s (a kill every ${round_seconds}s)"

crashes=0; sanitizer=0; breaches=0; unreadable=0; lost=0
for ((i = 0; i < rounds; i++)); do
  log="$work/round.log"
  # Far more events than the round lasts: the kill ends it.
  "$exe" --monkey $((every * 100)) --seed $((seed + i)) --save-dir "$save" >"$log" 2>&1 &
  pid=$!
  sleep "$round_seconds"
  kill -KILL "$pid" 2>/dev/null
  { wait "$pid"; } 2>/dev/null; rc=$?
  # What the last flush before the kill left on disk.
  cp "$save/progress.json" "$work/at_kill.json" 2>/dev/null || rm -f "$work/at_kill.json"
  if grep -q "ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:" "$log"; then
    sanitizer=$((sanitizer + 1)); echo "round $i (seed $((seed + i))): sanitizer report"; sed -n 1,40p "$log"
  elif [ "$rc" -eq 1 ]; then
    breaches=$((breaches + 1)); echo "round $i: $(grep -m1 'monkey:' "$log")"
  elif [ "$rc" -ne 137 ] && [ "$rc" -ne 0 ]; then
    crashes=$((crashes + 1)); echo "round $i (seed $((seed + i))): the game ended with $rc"; tail -20 "$log"
  fi
  # The reload: a fresh game boots on the save the kill left.
  if ! "$exe" --script "$work/reload.play" --save-dir "$save" --dump "$work/reload.json" >"$work/reload.log" 2>&1 ||
     grep -qi "damaged\|set aside\|kept aside\|unreadable" "$work/reload.log"; then
    unreadable=$((unreadable + 1)); echo "round $i: the save did not load"; cat "$work/reload.log"
    continue
  fi
  [ -f "$work/at_kill.json" ] || continue
  if ! python3 - "$work/at_kill.json" "$work/reload.json" <<'PY'
import json, sys
try:
    flushed = json.load(open(sys.argv[1]))["entries"]
except Exception:
    print("  the save on disk after the kill is no whole save file")
    sys.exit(1)
store = json.load(open(sys.argv[2]))["store"]
lost = [k for k, v in flushed.items() if store.get(k) != v]
for k in lost:
    print(f"  {k}: flushed {flushed[k]!r}, reloaded {store.get(k)!r}")
sys.exit(1 if lost else 0)
PY
  then
    lost=$((lost + 1)); echo "round $i: progress lost past the last flush"
  fi
done
echo "long_run: $((rounds * every)) events: crashes $crashes, sanitizer reports $sanitizer, invariant breaches $breaches, unreadable saves $unreadable, progress lost $lost"
[ $((crashes + sanitizer + breaches + unreadable + lost)) -eq 0 ]
