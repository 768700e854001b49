#!/usr/bin/env bash
# What ./play prints around the build: the compiler's output only when something is
# compiled, none of it before the text of --help or --version, all of it when the build
# fails. ./play and scripts/build-game run as they are, with cmake, the package check and
# the game replaced by stand-ins that say what they did.
set -euo pipefail
source_root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tr-play-XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/tree/build-play/src" "$work/bin"
cp "$source_root/play" "$work/tree/"
cp "$source_root/scripts/build-game" "$work/tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/install-deps"
cat >"$work/tree/build-play/src/tangram-road" <<'GAME'
#!/bin/sh
case "$1" in
  --help | -h) echo "usage: tangram-road [options]" ;;
  --version) echo "tangram-road 9.9.9" ;;
  *) echo "game window" ;;
esac
GAME
# cmake: configuring says a little on stdout; building does what $BUILD asks.
cat >"$work/bin/cmake" <<'CMAKE'
#!/bin/sh
case " $* " in
  *" --build "*) ;;
  *) echo "-- Configuring done"; exit 0 ;;
esac
case "$BUILD" in
  none) echo "ninja: no work to do." ;;
  some) echo "[1/2] Building CXX object src/main.cpp.o"; echo "[2/2] Linking CXX executable src/tangram-road" ;;
  fail) echo "[1/2] Building CXX object src/main.cpp.o"; echo "main.cpp:1: error: broken" >&2; exit 1 ;;
esac
CMAKE
chmod +x "$work/tree/play" "$work/tree/scripts/"* "$work/tree/build-play/src/tangram-road" "$work/bin/cmake"

failed=0
# check BUILD ARGS EXPECTED-STATUS EXPECTED-OUTPUT (stdout and stderr together)
check() {
  local build=$1 args=$2 want_status=$3 want=$4 got status=0
  got=$(cd "$work" && BUILD=$build PATH="$work/bin:$PATH" tree/play $args 2>&1) || status=$?
  if [ "$status" != "$want_status" ] || [ "$got" != "$want" ]; then
    echo "./play $args with build '$build': status $status (wanted $want_status), printed:" >&2
    echo "$got" >&2
    echo "wanted:" >&2
    echo "$want" >&2
    failed=1
  fi
}
compiled=$'[1/2] Building CXX object src/main.cpp.o\n[2/2] Linking CXX executable src/tangram-road'

check none "" 0 "game window"
check none "--version" 0 "tangram-road 9.9.9"
check some "" 0 "$compiled"$'\ngame window'
check some "--help" 0 "usage: tangram-road [options]"
check some "-h" 0 "usage: tangram-road [options]"
check some "--version" 0 "tangram-road 9.9.9"
check fail "" 1 $'[1/2] Building CXX object src/main.cpp.o\nmain.cpp:1: error: broken'
check fail "--help" 1 $'[1/2] Building CXX object src/main.cpp.o\nmain.cpp:1: error: broken'
exit $failed
