#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into BUILD_DIR and runs each for SECONDS, starting from
# the corpus in fuzz/corpus/. Fails when a target crashes or its build fails.
# Usage: fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?build folder}"
seconds="${2:-20}"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j 2

run() {
  local target="$1" corpus="$2"
  local work="$build/corpus-$target"
  mkdir -p "$work"
  cp -n "$here/corpus/$corpus/"* "$work/" 2>/dev/null || true
  echo "fuzz: $target for ${seconds}s"
  "$build/$target" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix="$build/$target-" "$work"
}

run fuzz_answer_handlers answers
run fuzz_xml_key xml_key
