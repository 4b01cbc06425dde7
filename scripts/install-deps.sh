#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when any is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config lld
  clang libclang-rt-dev
  libsdl2-dev libstb-dev fonts-dejavu-core
  liblua5.1-0-dev
  libopenal-dev libvorbis-dev libogg-dev
  zlib1g-dev
  libicu-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxtst-dev
  # Programs the tests run: Xvfb and xvfb-run (xvfb, xauth), xdotool, xprop and xwininfo
  # (x11-utils), a window manager for the game on a player's desktop (openbox), and the
  # scripts' checks and their tests (python3).
  xvfb xauth xdotool x11-utils openbox
  python3
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
