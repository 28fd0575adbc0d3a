#!/usr/bin/env bash
# run.sh: the performance suite. Builds the release preset, runs the inner-loop benchmarks, then
# measures whole processes beside the bare SDL loop and prints the table of ratios.
# Usage: bench/run.sh [--no-inner] [run.py options, e.g. --seconds 5]
set -euo pipefail
cd "$(dirname "$0")/.."
inner=1
if [ "${1:-}" = "--no-inner" ]; then inner=0; shift; fi
scripts/deps.sh
# The release preset leaves the benchmarks out unless asked; bench/CMakeLists.txt makes one
# target per bench/*_bench.cpp, and so does this list.
cmake --preset release -DTINTORIX_BENCH=ON >/dev/null
benches=()
for src in bench/*_bench.cpp; do benches+=("$(basename "$src" .cpp)"); done
cmake --build --preset release --target tintorix bare_sdl_loop "${benches[@]}"
if [ $inner = 1 ]; then
  for name in "${benches[@]}"; do
    b=build/release/bench/$name
    echo "== $(basename "$b")"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$b" --benchmark_min_time=0.1
  done
  echo
fi
echo "== whole processes, beside bench/bare_sdl_loop"
exec python3 bench/run.py build/release "$@"
