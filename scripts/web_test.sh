#!/usr/bin/env bash
# web_test.sh: builds the browser build and plays it in Chromium, Firefox and WebKit (tests/web,
# one driver per engine behind one interface), then kills the browser at random moments of play
# and checks the files it finds again.
# Usage: scripts/web_test.sh [OUTDIR]   (screenshots and the engines' logs; default build/web-test)
#   TINTORIX_WEB_ENGINES="chromium firefox" limits the engines (default: all three).
#   TINTORIX_WEB_LEVELS="-O3" the other optimisation levels played in chromium (default: -O3 -O0).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/web-test}"
scripts/web.sh
scripts/web_engines.sh
rm -rf "$out"
# Debian's python3: python3-websocket is installed for it.
read -r -a engines <<<"${TINTORIX_WEB_ENGINES:-chromium firefox webkit}"
/usr/bin/python3 tests/web/web_e2e.py build/web "$out" "${engines[@]}"
# The player's files stored as the page is hidden or left (iOS never sends beforeunload).
/usr/bin/python3 tests/web/web_hiding.py build/web "$out/hiding" "${engines[@]}"
# The offline copy made whole again by a visit online after the browser lost part of it.
/usr/bin/python3 tests/web/web_offline.py build/web "$out/offline" "${engines[@]}"
# An older WebKit (WPE 2.38, iOS 16's generation) plays the page; an engine too old for it is told
# in plain words what to update.
/usr/bin/python3 tests/web/web_older.py build/web "$out/older"
# The same page at other optimisation levels, played in chromium: a fault that one level's
# inlining hides shows at another. TINTORIX_WEB_LEVELS="" leaves them out.
read -r -a levels <<<"${TINTORIX_WEB_LEVELS-"-O3 -O0"}"
for opt in "${levels[@]}"; do
  TINTORIX_WEB_OPT="$opt" scripts/web.sh
  /usr/bin/python3 tests/web/web_e2e.py "build/web$opt" "$out/web$opt" chromium
done
# How the page starts: each file sent once, the packs whole after the background, no black canvas.
/usr/bin/python3 tests/web/web_start.py build/web
# A phone's faults seen from outside: the page at rest, turned, and fed hostile automation lines.
/usr/bin/python3 tests/web/web_phone.py build/web "$out/phone"
# The maker's server: the native game and the page play against it, its dashboard shows them.
cmake --preset dev -DCMAKE_COMPILE_WARNING_AS_ERROR="${TINTORIX_WERROR:-OFF}" >/dev/null
cmake --build --preset dev --target tintorix tintorix-server
/usr/bin/python3 server/tests/e2e_test.py build/dev/tintorix build/dev/server/tintorix-server build/web "$out/server"
# The player's files through browsers killed at random moments.
/usr/bin/python3 tests/web/web_kill.py build/web 6 "$out/kill"
# A new build (a changed page, a new worker) deployed while a tab is open.
/usr/bin/python3 tests/web/web_update.py build/web build/web-cmake/assets-web "$out/update"
# One writer per browser profile (two windows), and the storage faults.
/usr/bin/python3 tests/web/web_storage.py build/web "$out/storage" "${engines[@]}"
