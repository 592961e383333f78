#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the content generators need; with the
# argument "fuzz", also what the fuzz targets need: clang with its libFuzzer runtime and its
# symbolizer (for readable reports), in version 16, the first to take all of the C++20 we use.
# Quiet and quick when everything is already there; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libbox2d-dev nlohmann-json3-dev libstb-dev libcurl4-openssl-dev
  libfreetype-dev libpng-dev libvorbis-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri
  librsvg2-bin flite sox fonts-comic-neue python3-numpy python3-pil
  xvfb xauth
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang-16 libclang-rt-16-dev llvm-16)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm may come with a Node.js install of its own; only ask Debian for it when absent.
command -v npm >/dev/null 2>&1 || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
