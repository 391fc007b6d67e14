#!/usr/bin/env bash
# Runs the browser tests against build/web/: installs the npm packages as package-lock.json pins
# them when node_modules lacks them, then node's test runner, one file at a time.
#   tools/test-web.sh                  every file of tests/web/ in Debian's chromium
#   tools/test-web.sh --engine NAME    the tests every engine shares (tests/web/engines.test.mjs)
#                                      in chromium, webkit (WebKitGTK) or firefox (Firefox ESR)
# The browsers come from packages.txt; RR_CHROMIUM and RR_FIREFOX name others.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

files=(tests/web/)
if [[ "${1:-}" == --engine ]]; then
  export RR_ENGINE="${2:?--engine needs a name}"
  files=(tests/web/engines.test.mjs)
fi

if [[ ! -f build/web/rabbit-road.wasm ]]; then
  echo "test-web: no build/web; run tools/build-web.sh first" >&2
  exit 1
fi
# The engines' runs start side by side: one of them installs, the others wait for it.
mkdir -p build
(
  flock 9
  installed=node_modules/.package-lock.json
  if [[ ! -f "$installed" || package-lock.json -nt "$installed" ]]; then
    npm ci --no-audit --no-fund --loglevel=error
  fi
) 9>build/npm-install.lock
exec node --test --test-concurrency=1 "${files[@]}"
