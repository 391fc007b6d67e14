#!/usr/bin/env bash
# The game in a window on a machine whose sound card ALSA cannot open (or with a card: then
# nothing is said at all): ALSA's own error lines never reach the terminal, and the game says at
# most once that there is no sound device.
#   tests/app/sound_card_lines.sh GAME_BINARY
set -euo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
SDL_AUDIODRIVER=alsa "$game" --frames 40 --data-dir "$data" 2> "$data/stderr" || true
alsa_lines="$(grep -c '^ALSA lib' "$data/stderr" || true)"
device_lines="$(grep -c 'no sound device' "$data/stderr" || true)"
if [[ "$alsa_lines" != 0 || "$device_lines" -gt 1 ]]; then
  echo "ALSA's lines: $alsa_lines, the game's: $device_lines (at most 1); stderr was:" >&2
  cat "$data/stderr" >&2
  exit 1
fi
echo "ALSA's lines: 0, the game's 'no sound device' lines: $device_lines"
