#!/usr/bin/env bash
# deb_test.sh: builds the .deb, unpacks it into a temporary folder and runs the unpacked game and
# tools against the unpacked assets, so a package that cannot find its packs fails here first.
#
#   tests/package/deb_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR VERSION}" && pwd)
version=${2:?usage: $0 BUILD_DIR VERSION}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The game must find its files beside itself, not through the environment or the source tree.
unset TINTORIX_ASSETS
export SDL_AUDIODRIVER=dummy

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack failed"; }
debs=("$tmp"/out/*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb"
deb=${debs[0]}
echo "package: $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), wanted $version"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/tintorix usr/bin/tintorix-tools usr/share/applications/tintorix.desktop \
         usr/share/icons/hicolor/scalable/apps/tintorix.svg; do
  [ -e "$root/$f" ] || fail "the package has no /$f"
done
packs=$(find "$root/usr/share/tintorix/Levels" -name '*.bin' | wc -l)
[ "$packs" -eq 7 ] || fail "the package holds $packs level packs, wanted 7"

# Every library the programs load directly comes from a package the .deb depends on.
depends=$(dpkg-deb -f "$deb" Depends)
for exe in "$root/usr/bin/tintorix" "$root/usr/bin/tintorix-tools"; do
  for lib in $(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$exe" | awk -v l="$lib" '$1 == l { print $3 }')
    [ -n "$path" ] && [ "$path" != "not" ] || fail "$(basename "$exe") needs $lib, which is not installed"
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1) ||
      owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1) || true
    [ -n "$owner" ] || continue  # a library built on this machine, outside any package
    [[ "$owner" =~ ^lib(asan|ubsan|lsan|tsan)[0-9]+$ ]] && continue  # a sanitizer build, never shipped
    # The dependency may name the package or a virtual one it provides (spdlog's shlibs name
    # libspdlog1.10-fmt9, tying the fmt it was built with).
    names="$owner $(dpkg-query -W -f='${Provides}' "$owner" 2>/dev/null | sed 's/([^)]*)//g; s/,/ /g')"
    found=0
    for name in $names; do
      [[ ", $depends," == *", $name,"* || ", $depends," == *", $name "* ]] && found=1
    done
    [ $found = 1 ] || fail "$(basename "$exe") needs $lib from $owner, which the package does not depend on ($depends)"
  done
done

out=$("$root/usr/bin/tintorix" --version)
[ "$out" = "tintorix $version" ] || fail "--version printed '$out', wanted 'tintorix $version'"

data="$tmp/data"
if ! "$root/usr/bin/tintorix" --headless --frames 30 --data-dir "$data" >"$tmp/game.out" 2>"$tmp/game.err"; then
  cat "$tmp/game.err"; fail "the unpacked game failed"
fi
grep -q "assets from $root/usr/share/tintorix\$" "$tmp/game.err" ||
  { cat "$tmp/game.err"; fail "the unpacked game did not take its assets from the unpacked share/tintorix"; }
[ -d "$data" ] || fail "the game did not create its data directory"

if ! "$root/usr/bin/tintorix-tools" packs validate >"$tmp/validate.out" 2>&1; then
  cat "$tmp/validate.out"; fail "packs validate failed on the unpacked assets"
fi
[ "$(grep -cE '^(Tutorial8|Normal1[258]|Time1[258]) ' "$tmp/validate.out")" -eq 7 ] ||
  { cat "$tmp/validate.out"; fail "packs validate did not report the seven packs"; }
echo "ok: the unpacked game and tools run on their own assets"
