#!/usr/bin/env bash
# web.sh: installs what the browser build needs (Debian packages only), builds the libraries
# for WebAssembly once (cached outside the clone) and the game's page into build/web/.
#
#   TINTORIX_WEB_OPT=-O3 scripts/web.sh    the same page at another optimisation level (-O0, -O1,
#                                          -O2, -O3, -Os, -Oz), in build/web-O3/ (build/web-cmake-O3/)
# The last line printed names the page's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
prefix=$(scripts/web_deps.sh | tail -1)
# emcc's JavaScript optimiser needs Debian's acorn even where `node` is another build.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# The shipped level, chosen by measurement (README, "The browser build"): the others build the same
# page beside it, for the tests that keep every level correct.
shipped=-O2
opt="${TINTORIX_WEB_OPT:-$shipped}"
case "$opt" in
  -O0 | -O1 | -O2 | -O3 | -Os | -Oz) ;;
  *) echo "TINTORIX_WEB_OPT must be one of -O0 -O1 -O2 -O3 -Os -Oz, not '$opt'" >&2; exit 2 ;;
esac
suffix=""
[ "$opt" != "$shipped" ] && suffix="$opt"
page="$PWD/build/web$suffix"
# CMake keeps the libraries it found: when web_deps.sh names other folders (a changed recipe), the
# build folder's cache would still link the old ones, so it is configured afresh.
cache_file="build/web-cmake$suffix/CMakeCache.txt"
if [ -f "$cache_file" ] && ! grep -qxF "SDL2_DIR:PATH=${prefix%%;*}/lib/cmake/SDL2" "$cache_file"; then
  echo "the WebAssembly libraries changed: configuring build/web-cmake$suffix afresh" >&2
  rm -f "$cache_file"
fi
# One translation unit per 16 sources (CMake's unity build): the headers and their templates are
# compiled once per unit, which halves a page's build on a small machine. So names local to a .cpp
# file are kept distinct within its library.
emcmake cmake -S . -B "build/web-cmake$suffix" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${TINTORIX_WERROR:-OFF}" \
  -DCMAKE_C_FLAGS_RELEASE="$opt -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$opt -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE="$opt" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DTINTORIX_PAGE_DIR="$page" >/dev/null
cmake --build "build/web-cmake$suffix"
echo "page at $opt in build/web$suffix/ ($(du -sh "$page" | cut -f1)); make serve-web serves build/web/"
echo "$page"
