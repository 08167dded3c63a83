#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Installs only what is missing; works as root or through sudo.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libxcb1-dev
  qt6-translations-l10n
  libhpdf-dev libsqlite3-dev libharfbuzz-dev libfontconfig-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libjpeg62-turbo-dev libpng-dev
  poppler-utils poppler-data mupdf-tools ghostscript
  xvfb openbox x11-utils libxcb-xtest0-dev
  python3 python3-pdfminer python3-pypdf
  xchm xdg-utils
  libchm-dev
  cups cups-filters libcups2-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
