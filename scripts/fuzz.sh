#!/usr/bin/env bash
# fuzz.sh: builds the libFuzzer targets with clang and runs each for a bounded time, as many
# side by side as the machine has cores.
# Usage: scripts/fuzz.sh [seconds-per-target]   (default 60)
# TINTORIX_FUZZ_PRESET=asan fuzzes from the sanitized test build, which builds the targets too
# (CI does, so that a small machine compiles the game once for both).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/deps.sh
preset="${TINTORIX_FUZZ_PRESET:-fuzz}"
cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR="${TINTORIX_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset" --target fuzz_targets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The targets run side by side, one per core (TINTORIX_FUZZ_JOBS overrides).
jobs="${TINTORIX_FUZZ_JOBS:-$(nproc)}"
fuzz_one() {  # executable -> status; its log and stats in $work
  local exe=$1 name
  name=$(basename "$exe" _fuzz)
  mkdir -p "$work/$name"
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/$name/"
  if "$exe" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/$name-" "$work/$name" \
      2>"$work/$name.log"; then
    echo ok >"$work/$name.status"
  else
    echo failed >"$work/$name.status"
  fi
}
targets=("build/$preset"/*_fuzz)
# The time is what each target gets on a machine with a core for each; with fewer cores the
# whole budget (time x cores) is shared out, down to a floor of 15 s, so that a two-core machine
# fuzzes for about as long as a large one.
if [ "$jobs" -lt "${#targets[@]}" ]; then
  shared=$((seconds * jobs / ${#targets[@]}))
  seconds=$((shared > 15 ? shared : 15))
fi
echo "== fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
running=0
for exe in "${targets[@]}"; do
  fuzz_one "$exe" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
status=0
for exe in "${targets[@]}"; do
  name=$(basename "$exe" _fuzz)
  if [ "$(cat "$work/$name.status" 2>/dev/null)" != ok ]; then
    echo "fuzz target $name failed:"; tail -40 "$work/$name.log"; status=1
    mkdir -p build/fuzz-artifacts && cp "$work/$name"-* build/fuzz-artifacts/ 2>/dev/null || true
  fi
  grep -E '^stat::number_of_executed_units' "$work/$name.log" | sed "s/^/$name: /" || true
done
exit $status
