#!/usr/bin/env bash
# web_engines.sh: installs the browser engines the browser tests drive (Debian packages only):
# Firefox ESR (WebDriver BiDi built in), WebKitGTK's driver and MiniBrowser, an X server for
# both, xclip to read what a page put on the clipboard, and WPE WebKit (cog) for the older engine.
set -euo pipefail
packages=(firefox-esr webkit2gtk-driver xvfb xauth xclip cog wpewebkit-driver python3-websocket chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}" >&2
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  "${missing[@]}" >&2
