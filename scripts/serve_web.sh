#!/usr/bin/env bash
# serve_web.sh: serves the browser build (build/web/) on 127.0.0.1 and prints its address.
# Usage: scripts/serve_web.sh [port]   (default 8420)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8420}"
[ -f build/web/index.html ] || { echo "build/web/ is empty: run make web first" >&2; exit 1; }
echo "Tintorix at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
