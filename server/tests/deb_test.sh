#!/usr/bin/env bash
# deb_test.sh BUILD_DIR VERSION: the server's .deb, built and run from an unpacked copy; the
# game's package leaves the server out.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR VERSION}" && pwd)
version=${2:?usage: $0 BUILD_DIR VERSION}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
(cd "$build" && cpack --config CPackServerConfig.cmake -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$(ls "$tmp"/out/tintorix-server_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no tintorix-server .deb: $(ls "$tmp/out")"
echo "package: $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = tintorix-server ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsqlite3 libpq5 libmaxminddb0 libcpp-httplib; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/tintorix-server usr/lib/systemd/system/tintorix-server.service etc/tintorix-server/server.conf; do
  [ -e "$root/$f" ] || fail "the package has no /$f"
done
[ ! -e "$root/usr/bin/tintorix" ] || fail "the server's package holds the game"
dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | grep -q conffiles || fail "server.conf is not a conffile"
"$root/usr/bin/tintorix-server" --version | grep -q "tintorix-server $version" || fail "--version"
"$root/usr/bin/tintorix-server" --help | grep -q -- "--trusted-proxies" || fail "--help"
# The installed config file is read as it stands (its listen address replaced by a free port).
"$root/usr/bin/tintorix-server" --config "$root/etc/tintorix-server/server.conf" --listen 127.0.0.1:0 \
  --db "sqlite:$tmp/t.db" >"$tmp/out.txt" 2>"$tmp/err.txt" &
pid=$!
for _ in $(seq 100); do grep -q listening "$tmp/out.txt" && break; sleep 0.1; done
base=$(sed -n 's/listening on //p' "$tmp/out.txt")
[ -n "$base" ] || { kill $pid; cat "$tmp/err.txt"; fail "the unpacked server did not start"; }
reply=$(curl -s "$base/init")
kill $pid; wait $pid || true
[ ${#reply} -eq 14 ] || fail "init answered \"$reply\""
# The game's own package.
(cd "$build" && cpack -G DEB -B "$tmp/game" >"$tmp/cpack-game.log" 2>&1) || { cat "$tmp/cpack-game.log"; fail "game cpack failed"; }
game=$(ls "$tmp"/game/tintorix_*.deb | head -1)
! dpkg-deb -c "$game" | grep -q tintorix-server || fail "the game's package holds the server"
echo "ok"
