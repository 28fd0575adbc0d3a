#!/usr/bin/env bash
# web_run.sh: the browser build's figures beside a bare SDL2 page built the same way.
# Usage: bench/web_run.sh [web_run.py options]   (--runs R, --seconds S)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"  # emcc's optimiser needs Debian's acorn
cmake --build build/web-cmake --target bare_sdl_page
exec /usr/bin/python3 bench/web_run.py build/web build/web-bare "$@"
