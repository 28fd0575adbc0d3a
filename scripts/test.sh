#!/usr/bin/env bash
# test.sh: installs what is missing, builds the dev preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
scripts/deps.sh
# TINTORIX_WERROR=ON (CI) turns every compiler warning into an error.
cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR="${TINTORIX_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset"
# One test per core this machine has (TINTORIX_TEST_JOBS overrides): the tests wait on conditions,
# so a small machine is slower, never red.
ctest --preset "$preset" --parallel "${TINTORIX_TEST_JOBS:-$(nproc)}"
