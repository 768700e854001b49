#!/usr/bin/env bash
# Installs the built game into a fresh prefix and checks what a desktop needs of it: the
# program and its version, its resources where it looks for them, the menu entry, the
# icon and the software centre's description.
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tr-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install: $*" >&2; exit 1; }
id=org.tangramroad.TangramRoad
for f in bin/tangram-road \
         share/tangram-road/res/layouts/scenery.index \
         share/tangram-road/res/icon/tangram-road.svg \
         share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/tangram-road" ] || fail "bin/tangram-road is not executable"

version=$("$prefix/bin/tangram-road" --version)
[[ $version =~ ^tangram-road\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
grep -q "<release version=\"${version#tangram-road }\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo's release is not ${version#tangram-road }"

desktop=$prefix/share/applications/$id.desktop
grep -qx "Exec=tangram-road" "$desktop" || fail "the menu entry does not start tangram-road"
grep -qx "Icon=$id" "$desktop" || fail "the menu entry names another icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml"
fi

# The installed program plays from its own prefix.
script=$prefix/boot.play
printf 'boot\nsettle\nexpect screen == "start"\n' >"$script"
"$prefix/bin/tangram-road" --script "$script" >/dev/null || fail "the installed game did not boot"
# ...and reads its resources from there, not from the source tree it was built from
# (which is still on this machine, so a game falling back to it would boot as well).
if command -v strace >/dev/null; then
  printf 'boot\nsettle\nlevel 1 1\n' >"$script"
  opened=$(strace -f -e trace=openat -o /dev/stdout "$prefix/bin/tangram-road" --script "$script" 2>/dev/null |
           grep -v ENOENT | grep -o '"[^"]*/res/[^"]*"' || true)
  grep -q "^\"$prefix/share/tangram-road/res/" <<<"$opened" || fail "the installed game read no resource of its prefix"
  if grep -v "^\"$prefix/" <<<"$opened" | grep -q .; then
    fail "the installed game read resources outside its prefix: $(grep -v "^\"$prefix/" <<<"$opened" | head -3)"
  fi
fi
echo "installed and checked under $prefix"
