#!/usr/bin/env bash
# run.sh: the performance suite. Builds the release preset, runs the inner-loop benchmarks, then
# measures whole processes beside the bare SDL loop and prints the table of ratios.
# Usage: bench/run.sh [--no-inner] [run.py options, e.g. --seconds 5]
set -euo pipefail
cd "$(dirname "$0")/.."
inner=1
if [ "${1:-}" = "--no-inner" ]; then inner=0; shift; fi
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tintorix bare_sdl_loop runtime_bench results_bench board_bench demo_render_bench
if [ $inner = 1 ]; then
  for b in build/release/bench/*_bench; do
    echo "== $(basename "$b")"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$b" --benchmark_min_time=0.1
  done
  echo
fi
echo "== whole processes, beside bench/bare_sdl_loop"
exec python3 bench/run.py build/release "$@"
