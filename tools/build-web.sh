#!/usr/bin/env bash
# Builds the browser version into build/web/: the program (rabbit-road.js and .wasm) and its
# data package (.data) from web/CMakeLists.txt with Debian's em++, then the page, its manifest,
# the service worker with this build's file list and version, and the home-screen icons drawn
# from the game's art. Prints the sizes. Installs what is missing first (emscripten, chromium);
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

# The service worker caches exactly this build; its version changes whenever a file does.
cached=(index.html app.js manifest.webmanifest rabbit-road.js rabbit-road.wasm rabbit-road.data
  icons/icon-180.png icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png)
version="$(cd "$out" && cat "${cached[@]}" "$root/web/sw.js" | sha256sum | cut -c1-16)"
list="'./'"
for file in "${cached[@]}"; do list+=", '$file'"; done
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$list|" web/sw.js >"$out/sw.js"

echo "build-web: built $out"
for file in rabbit-road.wasm rabbit-road.js rabbit-road.data index.html app.js sw.js; do
  printf 'build-web: %-18s %8d bytes, %8d gzipped\n' "$file" "$(stat -c %s "$out/$file")" \
    "$(gzip -9 -c "$out/$file" | wc -c)"
done
