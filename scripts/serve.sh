#!/usr/bin/env bash
# serve.sh: builds tintorix-server (and the browser build's page, if missing) and serves both on
# 127.0.0.1 with SQLite: the page, the telemetry, the consent-region service and the dashboard.
# Usage: scripts/serve.sh [port] [more tintorix-server flags]   (default port 8430)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8430}"
[ $# -gt 0 ] && shift
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tintorix-server
[ -f build/web/index.html ] || scripts/web.sh
# The dashboard's token: made once, kept where only this user reads it.
config="${XDG_CONFIG_HOME:-$HOME/.config}/tintorix-server"
mkdir -p "$config"
if [ ! -s "$config/token" ]; then
  (umask 077; head -c 18 /dev/urandom | base64 | tr '+/' '-_' > "$config/token")
fi
echo "page:      http://127.0.0.1:$port/"
echo "dashboard: http://127.0.0.1:$port/dashboard  (token in $config/token: $(cat "$config/token"))"
echo "database:  ${XDG_DATA_HOME:-$HOME/.local/share}/tintorix-server/telemetry.db   (Ctrl-C stops)"
exec build/release/server/tintorix-server --listen "127.0.0.1:$port" --page build/web --token-file "$config/token" "$@"
