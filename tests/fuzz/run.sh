#!/usr/bin/env bash
# Builds the store loader's fuzz target with clang and runs it for the given number of
# seconds (default 60), starting from the seed corpus of files the store writes.
# Usage: tests/fuzz/run.sh [SECONDS] [BUILD_DIR]
# Fails when the fuzzer finds a crash or a broken invariant; the input that did it is
# left in BUILD_DIR/fuzz-artifacts/. Needs clang++ with its libFuzzer runtime.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=${2:-build-fuzz}
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: the fuzz target needs clang" >&2
  exit 1
fi
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DTR_BUILD_FUZZ=ON -DTR_WITH_SDL=OFF -DTR_BUILD_TESTS=OFF -DTR_BUILD_BENCH=OFF -DTR_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target store_load_fuzz
# The fuzzer adds what it finds to the first folder; the committed seeds stay as they are.
work="$build/fuzz-corpus"
mkdir -p "$work" "$build/fuzz-artifacts"
echo "== fuzzing the store loader for ${seconds}s =="
"$build/tests/fuzz/store_load_fuzz" "$work" tests/fuzz/corpus \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/" 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
