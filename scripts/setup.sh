#!/usr/bin/env bash
# Installs the Debian packages Vantorel builds, runs and tests with.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # application framework
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-multimedia-dev libqt6svg6
  # imaging
  libvips-dev libvips-tools libraw-dev liblensfun-dev libexiv2-dev liblcms2-dev
  libopencv-objdetect-dev libopencv-imgproc-dev opencv-data libtiff-dev
  # formats
  libplist-dev libzip-dev
  # secrets (upload tokens in the system keyring)
  qtkeychain-qt6-dev
  # desktop integration
  dbus dbus-x11 fonts-inter libx11-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3-skimage
  # end-to-end tests: real X input, window queries, metadata checks; build-time font tool
  xdotool x11-utils exiv2 python3-fonttools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
