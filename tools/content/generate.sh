#!/usr/bin/env bash
# Generates the game's pictures and sounds into OUT_DIR (e.g. build/content), with its
# catalogue catalog.generated.json. Safe to run again: only what changed is remade.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
out=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

need() {  # tool, Debian package
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "content: missing tool '$1' (Debian package $2; tools/setup-deps.sh installs it)" >&2
    exit 1
  fi
}
need python3 python3
need rsvg-convert librsvg2-bin
need sox sox
need flite flite
need npm npm
need fc-list fontconfig

if ! fc-list "Comic Neue" | grep -q .; then
  echo "content: missing font 'Comic Neue' (Debian package fonts-comic-neue)" >&2
  exit 1
fi
if ! flite -lv | grep -qw slt; then
  echo "content: flite has no 'slt' voice" >&2
  exit 1
fi

# Ogg Vorbis when this sox can write it, WAV otherwise (the game reads both).
audio_ext=ogg
if ! sox -h 2>/dev/null | grep -qw vorbis; then
  echo "content: this sox cannot write Ogg Vorbis (install libsox-fmt-all); making WAV sounds" >&2
  audio_ext=wav
fi

# -B: no bytecode caches in the source tree
python3 -B "$here/build.py" "$out" --audio-ext "$audio_ext"
python3 -B "$here/scenes.py" "$out"
