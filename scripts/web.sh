#!/usr/bin/env bash
# web.sh: installs what the browser build needs (Debian packages only), builds the libraries
# for WebAssembly once (cached outside the clone) and the game's page into build/web/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
prefix=$(scripts/web_deps.sh | tail -1)
# emcc's JavaScript optimiser needs Debian's acorn even where `node` is another build.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Release (-O3), not MinSizeRel: this emscripten's -Os build loses a sequence in the switch from the
# menu to a puzzle (the menu never unloads; a -O0 build crashes there), while -O3 plays right.
emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DTINTORIX_PAGE_DIR="$PWD/build/web" >/dev/null
cmake --build build/web-cmake
echo "page in build/web/ ($(du -sh build/web | cut -f1)); make serve-web serves it"
