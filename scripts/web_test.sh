#!/usr/bin/env bash
# web_test.sh: builds the browser build and plays it in Chromium, Firefox and WebKit (tests/web,
# one driver per engine behind one interface), then kills the browser at random moments of play
# and checks the files it finds again.
# Usage: scripts/web_test.sh [OUTDIR]   (screenshots and the engines' logs; default build/web-test)
#   TINTORIX_WEB_ENGINES="chromium firefox" limits the engines (default: all three).
#   TINTORIX_WEB_LEVELS="-Os" the other optimisation levels played in chromium (default: -Os -O0).
#   TINTORIX_WEB_LANES=N how many tests run side by side (default: 2, and 3 from 8 cores on). A
#   browser test waits on the page about half of its time, so two lanes keep even two cores busy;
#   every test picks its own ports, displays, profiles and folders, and waits on conditions.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/web-test}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/steps" "$work/failed"

# Each step's time, as it ends and at the end, so that a slow step shows on any machine.
step() {  # name command...
  local name=$1 start=$SECONDS status=0 line
  shift
  "$@" || status=$?
  line=$(printf '%-22s %4ds' "$name" $((SECONDS - start)))
  [ "$status" -eq 0 ] || line+="  FAILED ($status)"
  echo "$line" >>"$work/steps"
  echo "== $line"
  return "$status"
}

step page scripts/web.sh
step engines scripts/web_engines.sh
rm -rf "$out"
mkdir -p "$out"
# Debian's python3: python3-websocket is installed for it.
py=/usr/bin/python3
read -r -a engines <<<"${TINTORIX_WEB_ENGINES:-chromium firefox webkit}"
read -r -a levels <<<"${TINTORIX_WEB_LEVELS-"-Os -O0"}"

# The tests, each a job (a line of words: the function below and its arguments), the longest
# first so that the lanes end together. Every engine's part of a test is a job of its own.
jobs=()
for opt in "${levels[@]:0:1}"; do jobs+=("level $opt"); done
for e in "${engines[@]}"; do jobs+=("storage $e"); done
for opt in "${levels[@]:1}"; do jobs+=("level $opt"); done
jobs+=(phone kills)
for e in "${engines[@]}"; do jobs+=("e2e $e"); done
jobs+=(server)
for e in "${engines[@]}"; do jobs+=("update $e"); done
jobs+=(older hiding offline starting)

# The whole scenario: consent, tutorial, every screen, reload and offline.
e2e() { step "web_e2e $1" $py tests/web/web_e2e.py build/web "$out/e2e-$1" "$1"; }
# One writer per browser profile (two windows), and the storage faults.
storage() { step "web_storage $1" $py tests/web/web_storage.py build/web "$out/storage" "$1"; }
# The player's files through browsers killed at random moments.
kills() { step web_kill $py tests/web/web_kill.py build/web 6 "$out/kill"; }
# The same page at another optimisation level, played in chromium: a fault that one level's
# inlining hides shows at another. TINTORIX_WEB_LEVELS="" leaves them out.
level() {
  TINTORIX_WEB_OPT="$1" step "page$1" scripts/web.sh &&
    step "web_e2e$1" $py tests/web/web_e2e.py "build/web$1" "$out/web$1" chromium
}
# A phone's faults seen from outside: the page at rest, turned, and fed hostile automation lines.
phone() { step web_phone $py tests/web/web_phone.py build/web "$out/phone"; }
# The maker's server: the native game and the page play against it, its dashboard shows them.
server() {
  cmake --preset dev -DCMAKE_COMPILE_WARNING_AS_ERROR="${TINTORIX_WERROR:-OFF}" >/dev/null &&
    step native cmake --build --preset dev --target tintorix tintorix-server &&
    step server_e2e $py server/tests/e2e_test.py build/dev/tintorix build/dev/server/tintorix-server build/web \
      "$out/server"
}
# A new build (a changed page, a new worker) deployed while a tab is open.
update() { step "web_update $1" $py tests/web/web_update.py build/web build/web-cmake/assets-web "$out/update" "$1"; }
# An older WebKit (WPE 2.38, iOS 16's generation) plays the page; an engine too old for it is told
# in plain words what to update.
older() { step web_older $py tests/web/web_older.py build/web "$out/older"; }
# The player's files stored as the page is hidden or left (iOS never sends beforeunload).
hiding() { step web_hiding $py tests/web/web_hiding.py build/web "$out/hiding" "${engines[@]}"; }
# The offline copy made whole again by a visit online after the browser lost part of it.
offline() { step web_offline $py tests/web/web_offline.py build/web "$out/offline" "${engines[@]}"; }
# How the page starts: each file sent once, the packs whole after the background, no black canvas.
starting() { step web_start $py tests/web/web_start.py build/web; }

# A lane takes the next job not yet taken until none is left; a failed job is noted and the lane
# goes on, so that one run shows every failure. Each line a job prints carries its name.
echo 0 >"$work/next"
take() {  # the next job's index, or nothing
  local n
  n=$(flock "$work/next" sh -c 'n=$(cat "$1"); echo $((n + 1)) >"$1"; echo "$n"' sh "$work/next")
  [ "$n" -lt ${#jobs[@]} ] && echo "$n"
}
lane() {
  local n job
  while n=$(take); do
    job=${jobs[$n]}
    # shellcheck disable=SC2086  # a job is a function and its words
    { set -o pipefail; ( $job ) 2>&1 | sed -u "s/^/[$job] /"; } || echo "$job" >>"$work/failed"
  done
}
lanes=${TINTORIX_WEB_LANES:-$([ "$(nproc)" -ge 8 ] && echo 3 || echo 2)}
echo "== ${#jobs[@]} tests in $lanes lanes ($(nproc) cores)"
pids=()
for _ in $(seq "$lanes"); do
  lane &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

echo "== step times (${SECONDS}s in all)"
sed 's/^/  /' "$work/steps"
if [ -s "$work/failed" ]; then
  echo "== FAILED: $(tr '\n' ' ' <"$work/failed")"
  exit 1
fi
echo "== every browser test passed"
