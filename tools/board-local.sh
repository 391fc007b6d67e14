#!/usr/bin/env bash
# Runs the game with its own leaderboard service beside it, on this machine:
#   tools/board-local.sh BOARD_PROGRAM GAME_PROGRAM [game flags...]
# On first run it makes, in the game's data folder under board/, the key pair, a local CA and
# certificate, and the service's settings (SQLite store). Each run starts the service on
# 127.0.0.1 on a free port, writes the game's settings for that port, runs the game and stops
# the service when the game exits. Exits with the game's status.
set -euo pipefail

if (($# < 2)); then
  echo "usage: $0 BOARD_PROGRAM GAME_PROGRAM [game flags...]" >&2
  exit 2
fi
board_program=$1
game_program=$2
shift 2

# The game's data folder: its --data-dir if given, else where the game keeps it by default.
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/rabbit-road"
args=("$@")
for ((i = 0; i < ${#args[@]} - 1; i++)); do
  if [[ "${args[i]}" == "--data-dir" ]]; then data_dir=${args[i + 1]}; fi
done
board_dir="$data_dir/board"
mkdir -p "$board_dir"
board_dir=$(cd "$board_dir" && pwd)

# A JSON string of a path: backslashes and quotes escaped.
json_string() {
  local text=${1//\\/\\\\}
  printf '"%s"' "${text//\"/\\\"}"
}

source "$(dirname "${BASH_SOURCE[0]}")/board-service.sh"
board_prepare "$board_program" "$board_dir"
board_start "$board_program" "$board_dir"
if [[ -z "$board_url" ]]; then
  "$game_program" "$@"
  exit $?
fi

game_settings="$board_dir/game-settings.json"
cat >"$game_settings" <<SETTINGS
{
  "gameId": "rabbitroad",
  "uriEndpoint": $(json_string "$board_url"),
  "countryEndpoint": $(json_string "$board_url/country"),
  "privateKeyFile": $(json_string "$board_dir/game-private-key.xml"),
  "caFile": $(json_string "$board_dir/ca.pem")
}
SETTINGS

status=0
"$game_program" "$@" --settings "$game_settings" || status=$?
exit "$status"
