#!/usr/bin/env bash
# Runs the browser tests (tests/web/*.test.mjs) against build/web/: installs playwright-core as
# package-lock.json pins it when node_modules lacks it, then node's test runner, one file at a
# time. Debian's chromium comes from packages.txt; RR_CHROMIUM names another.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ ! -f build/web/rabbit-road.wasm ]]; then
  echo "test-web: no build/web; run tools/build-web.sh first" >&2
  exit 1
fi
installed=node_modules/.package-lock.json
if [[ ! -f "$installed" || package-lock.json -nt "$installed" ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
exec node --test --test-concurrency=1 tests/web/
