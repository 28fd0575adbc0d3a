#!/usr/bin/env bash
# deps.sh: installs the Debian packages the build needs; does nothing when all are present.
set -euo pipefail
packages=(
  cmake ninja-build g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libstb-dev
  libcli11-dev libfmt-dev libspdlog-dev fonts-dejavu-core zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  time python3
  locales
  libsqlite3-dev libpq-dev libmaxminddb-dev zlib1g-dev libbrotli-dev libssl-dev
  postgresql-15 wrk
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# Several builds may install at once: wait for the package lock instead of failing.
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
