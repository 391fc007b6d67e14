#!/usr/bin/env bash
# Proves the engine and game core still build for the browser: compiles every core .cpp with
# Debian's em++ (clang 14, libc++ 13) and links them all, with the physics library the engine
# uses, into one program with an empty main.
#
# The physics library (Box2D) comes to the browser build as Debian's own source package: fetched
# once through apt with a deb-src copy of this machine's package sources, unpacked and compiled
# with em++ into a cache that later runs reuse (RR_CACHE_DIR, else ~/.cache/rabbit-road).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The core: everything that must run in the browser too. Backends and the desktop app stay out.
# Beside the engine, the rules core and the game's own folders.
core_dirs=(src/rules src/game src/map src/player src/scenes src/widgets src/online)

if ! command -v em++ >/dev/null; then
  echo "check-emcc-core: em++ not found; run tools/install-deps.sh" >&2
  exit 1
fi
export NODE_PATH=/usr/share/nodejs
# A shared machine: at most four compilers at once.
jobs=$(nproc)
((jobs <= 4)) || jobs=4

# Debian's box2d source package, fetched once into a cache shared with the browser build.
box2d_dir="$(tools/fetch-box2d.sh)"
box2d_version="${box2d_dir##*/box2d-}"

# The library's objects, compiled once per em++ version and kept beside its sources.
emcc_version="$(em++ -dumpversion)"
box2d_objects_dir="$box2d_dir/emcc-$emcc_version"
if [[ ! -f "$box2d_objects_dir/complete" ]]; then
  echo "check-emcc-core: compiling box2d $box2d_version with em++ $emcc_version"
  rm -rf "$box2d_objects_dir"
  mkdir -p "$box2d_objects_dir"
  export BOX2D_DIR="$box2d_dir" BOX2D_OBJECTS="$box2d_objects_dir"
  # shellcheck disable=SC2016 # $1 belongs to the inner bash
  find "$box2d_dir/src" -name '*.cpp' -print0 | xargs -0 -n 1 -P "$jobs" bash -c '
    object="$BOX2D_OBJECTS/$(echo "${1#"$BOX2D_DIR"/src/}" | tr / _).o"
    em++ -c -O2 -std=c++17 -fno-exceptions -I "$BOX2D_DIR/include" -I "$BOX2D_DIR/src" "$1" -o "$object"
  ' _
  touch "$box2d_objects_dir/complete"
fi
box2d_objects=("$box2d_objects_dir"/*.o)

sources=()
while IFS= read -r -d '' file; do sources+=("$file"); done \
  < <(find src/platform -name '*.cpp' -print0 | sort -z)
for dir in "${core_dirs[@]}"; do
  [[ -d "$dir" ]] || continue
  while IFS= read -r -d '' file; do sources+=("$file"); done \
    < <(find "$dir" -maxdepth 1 -name '*.cpp' -print0 | sort -z)
done
if ((${#sources[@]} == 0)); then
  echo "check-emcc-core: no core sources found" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/include" "$work/obj"
# nlohmann-json and box2d get folders of their own, so no other system header can slip into the
# build.
ln -s /usr/include/nlohmann "$work/include/nlohmann"
ln -s "$box2d_dir/include/box2d" "$work/include/box2d"

# Include roots as the builds give them: the rules core and the engine see only their own
# folders, the game the engine, the rules core and the game's folders.
mkdir -p "$work/roots/rules" "$work/roots/engine" "$work/roots/game"
ln -s "$PWD/src/rules" "$work/roots/rules/rules"
ln -s "$PWD/src/platform" "$work/roots/engine/platform"
for dir in src/platform "${core_dirs[@]}"; do ln -s "$PWD/$dir" "$work/roots/game/${dir#src/}"; done

export EMCC_CORE_WORK="$work"

# compile SOURCE OBJECT: the flags the browser build of the core uses, with the source's layer's
# include root.
compile() {
  local root="$EMCC_CORE_WORK/roots/game"
  [[ "$1" == src/platform/* ]] && root="$EMCC_CORE_WORK/roots/engine"
  [[ "$1" == src/rules/* ]] && root="$EMCC_CORE_WORK/roots/rules"
  em++ -c -std=c++20 -Wall -Wextra -Werror -Wno-deprecated-experimental-coroutine \
    -fno-exceptions -DJSON_NOEXCEPTION -I "$root" -isystem "$EMCC_CORE_WORK/include" "$1" -o "$2"
}

# Keeps each file's errors apart, so parallel compiles don't interleave their messages.
compile_one() {
  local object="$EMCC_CORE_WORK/obj/$1.o"
  mkdir -p "$(dirname "$object")"
  compile "$1" "$object" 2>"$object.log" || mv "$object.log" "$object.failed"
}
export -f compile compile_one

echo "check-emcc-core: compiling ${#sources[@]} files"
# shellcheck disable=SC2016 # $1 belongs to the inner bash
printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'compile_one "$1"' _

failures=0
for source in "${sources[@]}"; do
  log="$work/obj/$source.o.failed"
  [[ -f "$log" ]] || continue
  echo "check-emcc-core: FAILED to compile $source" >&2
  cat "$log" >&2
  failures=$((failures + 1))
done
((failures == 0)) || exit 1

echo 'int main() { return 0; }' >"$work/main.cpp"
compile "$work/main.cpp" "$work/main.o"

echo "check-emcc-core: linking"
objects=()
for source in "${sources[@]}"; do objects+=("$work/obj/$source.o"); done
# The empty main reaches none of the core, so keep every function alive: otherwise a call into
# code the browser build lacks would be dropped unseen instead of reported.
link_flags=(-fno-exceptions -sALLOW_MEMORY_GROWTH -sLLD_REPORT_UNDEFINED "-Wl,--no-gc-sections")
if ! em++ "${link_flags[@]}" "${objects[@]}" "${box2d_objects[@]}" "$work/main.o" -o "$work/core.js" \
  2>"$work/link.log"; then
  cat "$work/link.log" >&2
  mapfile -t undefined < <(grep -o 'undefined symbol: .*' "$work/link.log" |
    sed 's/^undefined symbol: //' | sort -u)
  if ((${#undefined[@]} > 0)); then
    echo "check-emcc-core: the core needs symbols it does not define (backend code?):" >&2
    printf '  %s\n' "${undefined[@]}" >&2
  fi
  echo "check-emcc-core: FAILED to link" >&2
  exit 1
fi
echo "check-emcc-core: ok (${#sources[@]} files compiled and linked with box2d's ${#box2d_objects[@]})"
