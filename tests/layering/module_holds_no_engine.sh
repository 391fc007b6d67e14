#!/usr/bin/env bash
# The online module holds none of the engine: not one engine:: symbol, defined or wanted, in its
# symbol table. The engine lives once, in the program, over the module's C table. Its own code
# must show (rabbit::net::), so that a stripped or empty module cannot pass unseen.
# Usage: module_holds_no_engine.sh MODULE
set -euo pipefail
module="${1:?the module}"
symbols="$(nm -C "$module")"
engine="$(grep -F 'engine::' <<<"$symbols" || true)"
if [[ -n "$engine" ]]; then
  echo "module_holds_no_engine: $module holds engine code:" >&2
  head -n 20 <<<"$engine" >&2
  exit 1
fi
own="$(grep -cF 'rabbit::net::' <<<"$symbols" || true)"
if ((own == 0)); then
  echo "module_holds_no_engine: $module shows none of its own symbols; cannot tell" >&2
  exit 1
fi
echo "module_holds_no_engine: $own symbols of its own, none of the engine"
