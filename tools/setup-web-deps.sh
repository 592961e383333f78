#!/usr/bin/env bash
# What the browser build needs beyond the desktop's (tools/setup-deps.sh): Debian's Emscripten,
# its headless Chromium for the end-to-end test, and the libraries the engine links (SDL2, Box2D,
# zlib, libpng, FreeType, Ogg/Vorbis) compiled for WebAssembly from Debian's own source packages,
# since Emscripten's ports would download them. The built libraries are kept under
# DEPS (default build-web/deps): a second run finds its stamps and builds nothing.
# Usage: tools/setup-web-deps.sh [DEPS]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$(mkdir -p "${1:-$root/build-web/deps}" && cd "${1:-$root/build-web/deps}" && pwd)"
prefix="$deps/prefix"
src="$deps/src"
jobs="${JOBS:-2}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Configure checks run their test programs in Node; this Emscripten's loader would try fetch() on a
# file path in a Node that has it, so Node's fetch is turned off for them.
export NODE_OPTIONS="${NODE_OPTIONS:+$NODE_OPTIONS }--no-experimental-fetch"
# Emscripten's JavaScript tools need Debian's node modules (acorn), which a Node.js of another
# origin does not look for.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

packages=(emscripten chromium dpkg-dev libstb-dev nlohmann-json3-dev fonts-comic-neue python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Source packages, and the version of each that the libraries were built from.
sources=(zlib libpng1.6 freetype libogg libvorbis libsdl2 box2d)

need_source=0
for s in "${sources[@]}"; do [ -f "$deps/stamps/$s" ] || need_source=1; done
if [ "$need_source" = 1 ] && ! apt-get source --print-uris zlib >/dev/null 2>&1; then
  echo "Adding Debian's source packages (bookworm main) to apt"
  $sudo tee /etc/apt/sources.list.d/tobbi-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $sudo apt-get update -qq
fi

mkdir -p "$prefix/include" "$prefix/lib" "$src" "$deps/stamps"
# Header-only libraries come from the desktop's Debian packages, copied so that the web compiler
# never sees the host's /usr/include.
if [ ! -d "$prefix/include/nlohmann" ]; then cp -r /usr/include/nlohmann "$prefix/include/"; fi
if [ ! -d "$prefix/include/stb" ]; then cp -r /usr/include/stb "$prefix/include/"; fi

# Unpacks a source package under src/ (once) and prints its folder.
fetch() {
  local name="$1"
  local dir
  dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$name-*" | sort | awk 'NR == 1')"
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$name" >/dev/null 2>&1) || { echo "apt-get source $name failed" >&2; exit 1; }
    dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$name-*" | sort | awk 'NR == 1')"
  fi
  echo "$dir"
}

# Runs a build step of library NAME with its output in a log; on failure shows the log's end.
logged() {
  local name="$1"; shift
  "$@" >>"$deps/obj-$name.log" 2>&1 || { tail -n 30 "$deps/obj-$name.log" >&2; exit 1; }
}

cmake_lib() {
  local name="$1"; shift
  local dir
  dir="$(fetch "$name")"
  echo "Building $name for the web ($(basename "$dir"))"
  rm -rf "$deps/obj/$name" "$deps/obj-$name.log"
  logged "$name" emcmake cmake -S "$dir" -B "$deps/obj/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@"
  logged "$name" cmake --build "$deps/obj/$name" -j "$jobs"
  logged "$name" cmake --install "$deps/obj/$name"
  touch "$deps/stamps/$name"
}

# A configure script's build, in a copy of the source (timestamps kept, so automake is not rerun).
autotools_lib() {
  local name="$1"; shift
  local dir
  dir="$(fetch "$name")"
  echo "Building $name for the web ($(basename "$dir"))"
  rm -rf "$deps/obj/$name" "$deps/obj-$name.log" && mkdir -p "$deps/obj" && cp -a "$dir" "$deps/obj/$name"
  cd "$deps/obj/$name"
  logged "$name" env PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" emconfigure ./configure --prefix="$prefix" "$@"
  logged "$name" emmake make -j "$jobs"
  logged "$name" emmake make install
  cd "$root"
  touch "$deps/stamps/$name"
}

build() {
  local name="$1"
  [ -f "$deps/stamps/$name" ] && return 0
  case "$name" in
    zlib) autotools_lib zlib --static ;;
    libpng1.6)
      cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DSKIP_INSTALL_PROGRAMS=ON \
        -DSKIP_INSTALL_EXECUTABLES=ON
      ;;
    freetype)
      # Our zlib, not FreeType's own copy of it, whose symbols would clash with it at link time.
      cmake_lib freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
      ;;
    libogg) autotools_lib libogg --disable-shared --enable-static ;;
    libvorbis) OGG_CFLAGS="-I$prefix/include" OGG_LIBS="-L$prefix/lib -logg" autotools_lib libvorbis --disable-shared --enable-static ;;
    libsdl2)
      cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_PTHREADS=OFF \
        -DSDL_THREADS=OFF
      ;;
    box2d)
      cmake_lib box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
      ;;
  esac
}

for s in "${sources[@]}"; do build "$s"; done

# The end-to-end test's driver, pinned by web/package-lock.json; it uses the system's Chromium.
if [ -f "$root/web/package-lock.json" ] && [ ! -d "$root/web/node_modules/playwright-core" ]; then
  (cd "$root/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
