#!/usr/bin/env bash
# The systemd unit in server/deploy/ is one systemd reads without a complaint, and its
# sandboxing keeps the service's exposure "OK" (2.0 or less on systemd's own 0-10 scale).
# Usage: check_service_unit.sh UNIT BOARD_BINARY
set -euo pipefail
unit=$1 binary=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The unit names the installed program; here the one just built stands in for it.
sed "s|/usr/local/bin/rabbit-road-board|$binary|" "$unit" >"$scratch/rabbit-road-board.service"
systemd-analyze verify "$scratch/rabbit-road-board.service"
systemd-analyze security --offline=true --threshold=20 "$scratch/rabbit-road-board.service" \
  | tail -n 1
