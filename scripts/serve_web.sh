#!/usr/bin/env bash
# serve_web.sh: serves the browser build (build/web/) on 127.0.0.1 and prints its address; the
# precompressed copies beside the files (brotli, gzip) go to browsers that accept them.
# Usage: scripts/serve_web.sh [port]   (default 8420)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8420}"
[ -f build/web/index.html ] || { echo "build/web/ is empty: run make web first" >&2; exit 1; }
exec /usr/bin/python3 scripts/page_server.py build/web "$port"
