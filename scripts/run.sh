#!/usr/bin/env bash
# run.sh: installs what is missing, builds the release preset and plays the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tintorix
exec build/release/tintorix "$@"
