#!/usr/bin/env bash
# fuzz.sh: builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds-per-target]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/deps.sh
# clang alone cannot link -fsanitize=fuzzer: the runtime comes in its own package.
if ! command -v clang++ >/dev/null || [ ! -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null)" ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi
cmake --preset fuzz -DCMAKE_COMPILE_WARNING_AS_ERROR="${TINTORIX_WERROR:-OFF}" >/dev/null
cmake --build --preset fuzz --target fuzz_targets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for exe in build/fuzz/*_fuzz; do
  name=$(basename "$exe" _fuzz)
  mkdir -p "$work/$name"
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/$name/"
  echo "== fuzzing $name for ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/$name-" "$work/$name" \
      2>"$work/$name.log"; then
    echo "fuzz target $name failed:"; tail -40 "$work/$name.log"; status=1
    mkdir -p build/fuzz-artifacts && cp "$work/$name"-* build/fuzz-artifacts/ 2>/dev/null || true
  fi
  grep -E '^stat::number_of_executed_units' "$work/$name.log" | sed "s/^/$name: /" || true
done
exit $status
