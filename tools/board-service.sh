# The game's own leaderboard service on this machine, for tools/board-local.sh (the desktop
# game) and ./play-web (the browser page); sourced, not run.
#   board_prepare BOARD_PROGRAM BOARD_DIR: on first use makes, in BOARD_DIR, the key pair, a
#     local CA and certificate, and the service's settings (SQLite store).
#   board_start BOARD_PROGRAM BOARD_DIR: starts the service on 127.0.0.1 on a free port, sets
#     board_url (empty when it did not start) and stops the service when the script exits.

board_prepare() {
  local program=$1 dir=$2
  mkdir -p "$dir"
  if [[ ! -e "$dir/game-private-key.xml" ]]; then
    echo "board: making the game's key pair in $dir" >&2
    "$program" keygen "$dir"
  fi
  if [[ ! -e "$dir/board-cert.pem" ]]; then
    echo "board: making a local certificate in $dir" >&2
    "$program" cert "$dir"
  fi
  if [[ ! -e "$dir/board.json" ]]; then
    cat >"$dir/board.json" <<'SETTINGS'
{
  "gameId": "rabbitroad",
  "host": "127.0.0.1",
  "port": 0,
  "publicKeyFile": "board-public.pem",
  "certFile": "board-cert.pem",
  "keyFile": "board-key.pem",
  "store": "sqlite",
  "sqlite": { "path": "board.sqlite3", "synchronous": "full" },
  "requireRecord": true,
  "allowFixedSeeds": false
}
SETTINGS
  fi
}

board_stop() {
  if [[ -n "${board_pid:-}" ]] && kill -0 "$board_pid" 2>/dev/null; then
    kill -TERM "$board_pid" 2>/dev/null || true
    wait "$board_pid" 2>/dev/null || true
  fi
}

board_start() {
  local program=$1 dir=$2
  local port_file="$dir/port"
  rm -f "$port_file"
  "$program" serve "$dir/board.json" --port-file "$port_file" >>"$dir/board.log" 2>&1 &
  board_pid=$!
  trap board_stop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # The service writes its port once it listens; a service that exits has failed to start.
  local tries
  for ((tries = 0; tries < 200; tries++)); do
    if [[ -s "$port_file" ]] || ! kill -0 "$board_pid" 2>/dev/null; then break; fi
    sleep 0.05
  done
  local port
  port=$(cat "$port_file" 2>/dev/null || true)
  board_url=
  if [[ ! "$port" =~ ^[0-9]+$ ]]; then
    echo "board: the leaderboard service did not start (see $dir/board.log);" \
      "playing without it" >&2
    return
  fi
  board_url="https://127.0.0.1:$port"
  echo "board: leaderboard service at $board_url (log: $dir/board.log)" >&2
}
