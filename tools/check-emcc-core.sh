#!/usr/bin/env bash
# Proves the engine and game core still build for the browser: compiles every core .cpp with
# Debian's em++ (clang 14, libc++ 13) and links them all with an empty main.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The core: everything that must run in the browser too. Backends and the desktop app stay out.
# Beside the engine, the game's own folders.
core_dirs=(src/game src/map src/player src/scenes src/widgets src/online)

if ! command -v em++ >/dev/null; then
  echo "check-emcc-core: em++ not found; run tools/install-deps.sh" >&2
  exit 1
fi
export NODE_PATH=/usr/share/nodejs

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
# nlohmann-json gets a folder of its own, so no other system header can slip into the build.
ln -s /usr/include/nlohmann "$work/include/nlohmann"

export EMCC_CORE_WORK="$work"

# compile SOURCE OBJECT: the flags the browser build of the core uses.
compile() {
  em++ -c -std=c++20 -Wall -Wextra -Werror -Wno-deprecated-experimental-coroutine \
    -fno-exceptions -DJSON_NOEXCEPTION -I src -isystem "$EMCC_CORE_WORK/include" "$1" -o "$2"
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
printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'compile_one "$1"' _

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
if ! em++ "${link_flags[@]}" "${objects[@]}" "$work/main.o" -o "$work/core.js" \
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
echo "check-emcc-core: ok (${#sources[@]} files compiled and linked)"
