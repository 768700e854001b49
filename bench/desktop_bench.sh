#!/usr/bin/env bash
# The desktop game as processes, against bare references, on the dummy video driver:
#   CPU of an --offscreen run / the same run on the dummy driver   (target <= 1.2)
#   start-up to the first present and out / a bare SDL program that opens a window,
#   presents once and quits                                        (target <= 1.5)
# then render_bench's in-process ratios (a level's frames, first frame, memory).
# Medians of interleaved runs. Usage: bench/desktop_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}
game="$build/src/tangram-road"
[[ -x $game ]] || { echo "no $game: build the project first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The bare reference, compiled here so that it is exactly the calls named above.
cat >"$work/bare.c" <<'C'
#include <SDL.h>
int main(void) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1334, 750, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : NULL;
  if (!r) return 1;
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
C
cc -O2 "$work/bare.c" -o "$work/bare-sdl" $(sdl2-config --cflags --libs)

export SDL_AUDIODRIVER=dummy
# Prints "wall cpu" in seconds for one run of the command (wall to the microsecond).
measure() {
  local t0=$EPOCHREALTIME
  /usr/bin/time -f "%U %S" -o "$work/t" "$@" >/dev/null 2>&1
  local t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" '{ printf "%.4f %.3f\n", b - a, $1 + $2 }' "$work/t"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/off"; : >"$work/dummy"; : >"$work/start"; : >"$work/bare"
for ((i = 0; i < runs; i++)); do
  env -u SDL_VIDEODRIVER "$game" --offscreen --mute --frames 600 --save-dir "$work/s1" >/dev/null 2>&1 || true
  measure env -u SDL_VIDEODRIVER "$game" --offscreen --mute --frames 600 --save-dir "$work/s1" | awk '{ print $2 }' >>"$work/off"
  measure env SDL_VIDEODRIVER=dummy "$game" --offscreen --mute --frames 600 --save-dir "$work/s2" | awk '{ print $2 }' >>"$work/dummy"
  measure env SDL_VIDEODRIVER=dummy "$game" --offscreen --mute --frames 1 --save-dir "$work/s3" | awk '{ print $1 }' >>"$work/start"
  measure env SDL_VIDEODRIVER=dummy "$work/bare-sdl" | awk '{ print $1 }' >>"$work/bare"
done
off=$(median <"$work/off"); dummy=$(median <"$work/dummy")
start=$(median <"$work/start"); bare=$(median <"$work/bare")
awk -v o="$off" -v d="$dummy" -v s="$start" -v b="$bare" 'BEGIN {
  printf "CPU of 600 frames: offscreen %.3f s, dummy driver %.3f s   ratio %.2fx (target <= 1.2)\n", o, d, o / d
  if (b < 0.001) b = 0.001
  printf "start-up to the first present: game %.3f s, bare SDL %.3f s   ratio %.2fx (target <= 1.5)\n", s, b, s / b
}'
if [[ -x $build/bench/render_bench ]]; then
  SDL_VIDEODRIVER=dummy "$build/bench/render_bench"
fi
