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

if [[ ! -e "$board_dir/game-private-key.xml" ]]; then
  echo "board-local: making the game's key pair in $board_dir" >&2
  "$board_program" keygen "$board_dir"
fi
if [[ ! -e "$board_dir/board-cert.pem" ]]; then
  echo "board-local: making a local certificate in $board_dir" >&2
  "$board_program" cert "$board_dir"
fi
if [[ ! -e "$board_dir/board.json" ]]; then
  cat >"$board_dir/board.json" <<'SETTINGS'
{
  "gameId": "rabbitroad",
  "host": "127.0.0.1",
  "port": 0,
  "publicKeyFile": "board-public.pem",
  "certFile": "board-cert.pem",
  "keyFile": "board-key.pem",
  "store": "sqlite",
  "sqlite": { "path": "board.sqlite3", "synchronous": "full" }
}
SETTINGS
fi

port_file="$board_dir/port"
rm -f "$port_file"
"$board_program" serve "$board_dir/board.json" --port-file "$port_file" >>"$board_dir/board.log" 2>&1 &
board_pid=$!

stop_board() {
  if kill -0 "$board_pid" 2>/dev/null; then
    kill -TERM "$board_pid" 2>/dev/null || true
    wait "$board_pid" 2>/dev/null || true
  fi
}
trap stop_board EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The service writes its port once it listens; a service that exits has failed to start.
for ((tries = 0; tries < 200; tries++)); do
  if [[ -s "$port_file" ]] || ! kill -0 "$board_pid" 2>/dev/null; then break; fi
  sleep 0.05
done
port=$(cat "$port_file" 2>/dev/null || true)
if [[ ! "$port" =~ ^[0-9]+$ ]]; then
  echo "board-local: the leaderboard service did not start (see $board_dir/board.log);" \
    "playing without it" >&2
  "$game_program" "$@"
  exit $?
fi

base_url="https://127.0.0.1:$port"
game_settings="$board_dir/game-settings.json"
cat >"$game_settings" <<SETTINGS
{
  "gameId": "rabbitroad",
  "uriEndpoint": $(json_string "$base_url"),
  "countryEndpoint": $(json_string "$base_url/country"),
  "privateKeyFile": $(json_string "$board_dir/game-private-key.xml"),
  "caFile": $(json_string "$board_dir/ca.pem")
}
SETTINGS
echo "board-local: leaderboard service at $base_url (log: $board_dir/board.log)" >&2

status=0
"$game_program" "$@" --settings "$game_settings" || status=$?
exit "$status"
