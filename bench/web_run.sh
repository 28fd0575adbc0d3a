#!/usr/bin/env bash
# web_run.sh: the browser build's figures beside a bare SDL2 page built the same way, then the
# player's files with long histories (bench/web_history.py).
# Usage: bench/web_run.sh [web_run.py options]   (--runs R, --seconds S)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"  # emcc's optimiser needs Debian's acorn
cmake --build build/web-cmake --target bare_sdl_page
status=0
/usr/bin/python3 bench/web_run.py build/web build/web-bare "$@" || status=$?
# The player's files with long histories: a result's save, a history code's export and import.
/usr/bin/python3 bench/web_history.py build/web || status=$?
exit $status
