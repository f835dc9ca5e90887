#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev qt6-svg-dev
  libqt6sql6-sqlite libqt6sql6-psql postgresql postgresql-common
  libftdi1-dev
  libxlsxwriter-dev
  xvfb xauth imagemagick
  poppler-utils python3-openpyxl
  libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  fonts-liberation fonts-dejavu-core
  qt6-translations-l10n
  dpkg-dev file desktop-file-utils appstream man-db lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
