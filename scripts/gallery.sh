#!/usr/bin/env bash
# gallery.sh: builds the dev preset, then writes every screen at every size to gallery/
# (screenshots, dumps, index.html) and lists what the layout check finds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target tintorix
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
exec python3 tests/gallery/gallery.py build/dev/tintorix gallery "$@"
