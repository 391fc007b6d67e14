#!/usr/bin/env bash
# Prints the folder of Box2D's sources for the browser builds (tools/check-emcc-core.sh and
# tools/build-web.sh): Debian's own box2d source package, fetched once through apt with a
# deb-src copy of this machine's package sources and unpacked into a cache that later runs reuse
# (RR_CACHE_DIR, else ~/.cache/rabbit-road). The binary package has only the native library.
set -euo pipefail

box2d_version=2.4.1
cache="${RR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/rabbit-road}"
box2d_dir="$cache/box2d-$box2d_version"

# fetch_box2d: Debian's box2d source package, unpacked into $box2d_dir.
fetch_box2d() {
  local apt_dir="$cache/apt" download="$cache/box2d-download"
  rm -rf "$apt_dir" "$download"
  mkdir -p "$apt_dir/sources.d" "$apt_dir/lists/partial" "$download"
  # The machine's own package sources, each turned into its source-package twin.
  : >"$apt_dir/sources.list"
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
  fi
  local file
  for file in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    case "$file" in
      *.sources) sed 's/^Types:.*$/Types: deb-src/' "$file" >"$apt_dir/sources.d/$(basename "$file")" ;;
      *.list) sed -n 's/^deb /deb-src /p' "$file" >>"$apt_dir/sources.list" ;;
    esac
  done
  local apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.d" -o "Dir::State::Lists=$apt_dir/lists")
  echo "fetch-box2d: fetching Debian's box2d source package into $cache" >&2
  if ! apt-get "${apt_options[@]}" update >"$apt_dir/update.log" 2>&1 ||
    ! (cd "$download" && apt-get "${apt_options[@]}" source --download-only box2d) \
      >"$apt_dir/source.log" 2>&1; then
    cat "$apt_dir/update.log" "$apt_dir/source.log" >&2 2>/dev/null || true
    echo "fetch-box2d: could not fetch box2d's source package (apt, deb-src)" >&2
    exit 1
  fi
  local unpacked="$cache/box2d-unpacking"
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  local tarball="$download/box2d_$box2d_version.orig.tar.gz"
  if [[ ! -f "$tarball" ]]; then
    echo "fetch-box2d: expected box2d $box2d_version, apt gave: $(ls "$download")" >&2
    exit 1
  fi
  tar -xzf "$tarball" -C "$unpacked" --strip-components=1
  rm -rf "$box2d_dir"
  mv "$unpacked" "$box2d_dir"
  rm -rf "$download"
}

# Both browser builds may ask at once (ctest runs them side by side): one fetches, the other
# waits for it.
mkdir -p "$cache"
exec 9>"$cache/box2d.lock"
flock 9
[[ -f "$box2d_dir/include/box2d/box2d.h" ]] || fetch_box2d >&2
echo "$box2d_dir"
