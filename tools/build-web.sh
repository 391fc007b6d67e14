#!/usr/bin/env bash
# Builds the browser version into build/web/: the program (rabbit-road.js and .wasm, its own
# data inside) from web/CMakeLists.txt with Debian's em++, then the page, its manifest,
# the pictures, sounds and font as files of their own, the service worker with this build's
# file list and version, and the home-screen icons drawn from the game's art. Prints the sizes,
# by file and by kind. Installs what is missing first (emscripten, chromium);
# Box2D's sources come from Debian's source package (tools/fetch-box2d.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$PWD"

tools/install-deps.sh
export NODE_PATH=/usr/share/nodejs

out="$root/build/web"
objects="$root/build/web-objects"
mkdir -p "$out/icons"

box2d_dir="$(tools/fetch-box2d.sh)"
if [[ ! -f "$objects/build.ninja" ]] || ! grep -qx "RR_BOX2D_DIR:PATH=$box2d_dir" "$objects/CMakeCache.txt"; then
  emcmake cmake -S web -B "$objects" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRR_WEB_OUT="$out" \
    -DRR_BOX2D_DIR="$box2d_dir" \
    >"$objects.configure.log" 2>&1 || { cat "$objects.configure.log" >&2; exit 1; }
fi
cmake --build "$objects" -j4

cp web/index.html web/app.js web/manifest.webmanifest "$out/"

# The page's own files, fetched when first needed: the pictures (SVG, rasterised by the browser),
# the sounds and the font. Laid anew each build, so nothing removed from data/ lingers.
rm -rf "$out/art" "$out/sounds" "$out/fonts"
(cd data && find art sounds -type f \( -name '*.svg' -o -name '*.ogg' -o -name '*.mp3' \) -print0 |
  xargs -0 cp --parents -t "$out")
font="$(find /usr/share/fonts/truetype/comfortaa -name Comfortaa-Bold.ttf | head -n 1)"
if [[ -z "$font" ]]; then
  echo "build-web: no Comfortaa-Bold.ttf (fonts-comfortaa)" >&2
  exit 1
fi
mkdir -p "$out/fonts"
cp "$font" "$out/fonts/game.ttf"
# WOFF2 is the same font in three quarters of the gzipped bytes; every browser the page runs in
# reads it.
woff2_compress "$out/fonts/game.ttf" >/dev/null
rm "$out/fonts/game.ttf"

# Icons: the browser itself photographs web/icon.html, so they look as the game's art does.
icon="$out/icons/icon-512.png"
if [[ ! -f "$icon" || web/icon.html -nt "$icon" ]]; then
  profile="$(mktemp -d)"
  sandbox=()
  if ((EUID == 0)); then sandbox=(--no-sandbox); fi
  chromium --headless --disable-gpu "${sandbox[@]}" --hide-scrollbars --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --window-size=512,512 --screenshot="$icon" \
    "file://$root/web/icon.html" >"$profile.log" 2>&1 || { cat "$profile.log" >&2; exit 1; }
  rm -rf "$profile" "$profile.log"
  convert "$icon" -resize 192x192 "$out/icons/icon-192.png"
  convert "$icon" -resize 180x180 "$out/icons/icon-180.png"
  # The picture keeps to the middle of the square, inside any mask a phone lays over it.
  cp "$icon" "$out/icons/icon-maskable-512.png"
fi

# The service worker caches exactly this build, every picture and sound with it, for offline
# play; its version changes whenever a file does.
mapfile -t assets < <(cd "$out" && find art sounds fonts -type f | LC_ALL=C sort)
cached=(index.html app.js manifest.webmanifest rabbit-road.js rabbit-road.wasm
  icons/icon-180.png icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png
  "${assets[@]}")
version="$(cd "$out" && cat "${cached[@]}" "$root/web/sw.js" | sha256sum | cut -c1-16)"
list="'./'"
for file in "${cached[@]}"; do list+=", '$file'"; done
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$list|" web/sw.js >"$out/sw.js"

echo "build-web: built $out"
for file in rabbit-road.wasm rabbit-road.js index.html app.js sw.js; do
  printf 'build-web: %-18s %8d bytes, %8d gzipped\n' "$file" "$(stat -c %s "$out/$file")" \
    "$(gzip -9 -c "$out/$file" | wc -c)"
done
# By kind, each file gzipped on its own as a server would send it.
sizes() {
  local raw=0 packed=0 file
  for file in "$@"; do
    raw=$((raw + $(stat -c %s "$out/$file")))
    packed=$((packed + $(gzip -9 -c "$out/$file" | wc -c)))
  done
  printf 'build-web: %-18s %8d bytes, %8d gzipped (%d files)\n' "$kind" "$raw" "$packed" "$#"
}
kind=code sizes rabbit-road.wasm rabbit-road.js app.js sw.js
kind=page sizes index.html manifest.webmanifest icons/icon-192.png
mapfile -t pictures < <(printf '%s\n' "${assets[@]}" | grep '^art/')
kind=art sizes "${pictures[@]}"
mapfile -t sounds < <(printf '%s\n' "${assets[@]}" | grep '^sounds/.*\.ogg$')
kind="sounds (Ogg)" sizes "${sounds[@]}"
mapfile -t sounds < <(printf '%s\n' "${assets[@]}" | grep '^sounds/.*\.mp3$')
kind="sounds (MP3)" sizes "${sounds[@]}"
kind=fonts sizes fonts/game.woff2

# A phone's first visit downloads what the service worker keeps, with the sounds in one form:
# within 1 MB gzipped in either form.
limit=1000000
for form in ogg mp3; do
  packed=0
  for file in "${cached[@]}" sw.js; do
    if [[ "$file" == sounds/* && "$file" != *."$form" ]]; then continue; fi
    packed=$((packed + $(gzip -9 -c "$out/$file" | wc -c)))
  done
  printf 'build-web: first visit with %s sounds: %d bytes gzipped\n' "$form" "$packed"
  if ((packed > limit)); then
    echo "build-web: a first visit with $form sounds is over $limit bytes gzipped" >&2
    exit 1
  fi
done
