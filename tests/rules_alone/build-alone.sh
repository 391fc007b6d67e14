#!/usr/bin/env bash
# Builds the rules core as a project of its own (tests/rules_alone) with the given C++ compiler
# and runs its program. First checks that the core's files include nothing but the standard
# library and the core itself.
# Usage: build-alone.sh BUILD_DIR CXX
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$1"
cxx="$2"

# A standard header has no folder and no .h; the core's own headers are "rules/...".
bad="$(grep -HnE '^\s*#\s*include' "$root"/src/rules/*.h "$root"/src/rules/*.cpp |
  grep -vE '#\s*include\s*(<[a-z_0-9]+>|"rules/[a-z_0-9]+\.h")' || true)"
if [[ -n "$bad" ]]; then
  echo "rules core: these includes reach outside the standard library and the core:" >&2
  echo "$bad" >&2
  exit 1
fi

rm -rf "$build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
"$build/rules_alone"
