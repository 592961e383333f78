#!/usr/bin/env bash
# Seed corpora for the fuzz targets, made from our own content as the normal build generated it
# (and the fonts the game draws with): make-seeds.sh CONTENT_DIR SEEDS_DIR. Small files only: the
# fuzzer mutates them millions of times. Remade from scratch each time; nothing here is committed.
set -euo pipefail
content=$1
seeds=$2
[ -f "$content/generated.stamp" ] || { echo "make-seeds: no generated content in $content" >&2; exit 1; }
rm -rf "$seeds"
mkdir -p "$seeds"/{font,png,wav,ogg,template,catalog,category,prefs}

# The smallest files of a kind under a folder, at most COUNT of them. The list is cut with awk,
# which reads to the end: head would leave sort writing into a closed pipe (exit 141 under pipefail).
smallest() {  # DIR PATTERN MAX_BYTES COUNT DEST
  find "$1" -type f -name "$2" -size -"$3"c -printf '%s %p\n' | sort -n | awk -v n="$4" 'NR <= n' | cut -d' ' -f2- |
    while read -r f; do cp "$f" "$5/$(echo "${f#"$1"/}" | tr '/' '_')"; done
}

# The bundled font and its family (CFF outlines), and a fallback font (TrueType outlines, kern table).
for f in /usr/share/fonts/opentype/comic-neue/ComicNeue-{Bold,Regular,Light}.otf \
         /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf; do
  [ -f "$f" ] && cp "$f" "$seeds/font/"
done

smallest "$content" '*.png' 16384 40 "$seeds/png"
smallest "$content/audio" '*.ogg' 24576 20 "$seeds/ogg"

# WAV in every sample format the decoder takes, cut from one of our own sounds.
sound=$(find "$content/audio" -name '*.ogg' -size -24576c | sort | awk 'NR == 1')
if [ -n "$sound" ]; then
  sox "$sound" -r 22050 -c 1 -b 8 -e unsigned-integer "$seeds/wav/u8-mono.wav" trim 0 0.02
  sox "$sound" -r 44100 -c 2 -b 16 "$seeds/wav/s16-stereo.wav" trim 0 0.02
  sox "$sound" -r 48000 -c 1 -b 24 "$seeds/wav/s24-mono.wav" trim 0 0.02
  sox "$sound" -r 32000 -c 2 -b 32 "$seeds/wav/s32-stereo.wav" trim 0 0.02
  sox "$sound" -r 16000 -c 1 -b 32 -e floating-point "$seeds/wav/f32-mono.wav" trim 0 0.02
  sox "$sound" -r 8000 -c 4 -b 16 "$seeds/wav/s16-quad.wav" trim 0 0.02
fi

smallest "$content/templates" '*.template.json' 16384 30 "$seeds/template"
smallest "$content/scenes" '*.scene.json' 32768 5 "$seeds/template"

for f in "$content/catalog.json" "$content/catalog.generated.json"; do
  [ -f "$f" ] && cp "$f" "$seeds/catalog/"
done
cp "$content/data/Category.json" "$seeds/category/"

cat > "$seeds/prefs/prefs.json" <<'JSON'
{
  "version": 1,
  "ints": {"music": 1, "sounds": 0, "NativeCounterPref": 4, "Rated": 0, "FirstTimeShowAllGame": 1},
  "strings": {"MoreAppsVersion": "3"}
}
JSON

for d in "$seeds"/*; do echo "seeds: $(basename "$d"): $(find "$d" -type f | wc -l) file(s)"; done
