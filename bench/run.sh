#!/usr/bin/env bash
# run.sh: the performance suite. Builds the release preset, runs the inner-loop benchmarks, then
# measures whole processes beside the bare SDL loop and prints the table of ratios.
# Then the browser build beside a bare SDL2 page (bench/web_run.sh), unless --no-web, and
# tintorix-server beside its HTTP library answering without storing, unless --no-server.
# Usage: bench/run.sh [--no-inner] [--no-web] [--no-server] [run.py options, e.g. --seconds 5]
set -euo pipefail
cd "$(dirname "$0")/.."
inner=1
web=1
server=1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-inner) inner=0; shift ;;
    --no-web) web=0; shift ;;
    --no-server) server=0; shift ;;
    *) break ;;
  esac
done
scripts/deps.sh
# The release preset leaves the benchmarks out unless asked; bench/CMakeLists.txt makes one
# target per bench/*_bench.cpp, and so does this list.
cmake --preset release -DTINTORIX_BENCH=ON >/dev/null
benches=()
for src in bench/*_bench.cpp; do benches+=("$(basename "$src" .cpp)"); done
cmake --build --preset release --target tintorix bare_sdl_loop tintorix-server "${benches[@]}"
if [ $inner = 1 ]; then
  for name in "${benches[@]}"; do
    b=build/release/bench/$name
    echo "== $(basename "$b")"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$b" --benchmark_min_time=0.1
  done
  echo
fi
echo "== whole processes, beside bench/bare_sdl_loop"
status=0
python3 bench/run.py build/release "$@" || status=$?
if [ $web = 1 ]; then
  echo
  echo "== the browser build, beside bench/bare_sdl_page"
  bench/web_run.sh "$@" || status=$?
fi
if [ $server = 1 ]; then
  echo
  echo "== tintorix-server, beside the same HTTP library answering without storing"
  python3 bench/server_run.py build/release || status=$?
fi
exit $status
