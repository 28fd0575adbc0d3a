#!/usr/bin/env bash
# test.sh: installs what is missing, builds the dev preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
scripts/deps.sh
# TINTORIX_WERROR=ON (CI) turns every compiler warning into an error.
cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR="${TINTORIX_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset"
# Two tests per core this machine has (TINTORIX_TEST_JOBS overrides): many end-to-end tests spend
# their time waiting on a game or a server (on two cores, one per core kept them 40 % busy), and
# every test waits on conditions, so a busy machine is slower, never red.
jobs=$(($(nproc) * 2))
[ "$jobs" -le 24 ] || jobs=24  # a big machine's memory, under the sanitizers
ctest --preset "$preset" --parallel "${TINTORIX_TEST_JOBS:-$jobs}"
