#!/usr/bin/env bash
# The real game against the real leaderboard service, each its own program over HTTPS on
# loopback, the service taking scores only with their run's record: the bot's run (falling on
# level 4) submits each new best as it goes, each accepted, the later ones as the levels since
# the last accepted part (the service refuses none), and the board shows the score. The best run
# fetched back from the service verifies offline and, watched with --watch, writes the run's own
# "Finished! Next level: N" lines. A run given a fixed seed is refused and changes nothing.
# Usage: verified_play.sh GAME BOARD WORK_DIR
set -euo pipefail
game="$1"
board="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work/board"

"$board" keygen "$work/board" >/dev/null
"$board" cert "$work/board" >/dev/null
cat >"$work/board/board.json" <<'SETTINGS'
{
  "gameId": "rabbitroad", "host": "127.0.0.1", "port": 0,
  "publicKeyFile": "board-public.pem", "certFile": "board-cert.pem", "keyFile": "board-key.pem",
  "store": "sqlite", "sqlite": { "path": "board.sqlite3", "synchronous": "normal" },
  "requireRecord": true, "allowFixedSeeds": false
}
SETTINGS
"$board" serve "$work/board/board.json" --port-file "$work/port" 2>"$work/board.log" &
service=$!
trap 'kill "$service" 2>/dev/null || true' EXIT
for _ in $(seq 1 400); do
  [[ -s "$work/port" ]] && break
  sleep 0.05
done
[[ -s "$work/port" ]] || { echo "the service did not start" >&2; cat "$work/board.log" >&2; exit 1; }
url="https://127.0.0.1:$(cat "$work/port")"
cat >"$work/settings.json" <<SETTINGS
{
  "gameId": "rabbitroad", "uriEndpoint": "$url", "countryEndpoint": "$url/country",
  "privateKeyFile": "$work/board/game-private-key.xml", "caFile": "$work/board/ca.pem"
}
SETTINGS
ask() { curl --silent --show-error --cacert "$work/board/ca.pem" "$@"; }
run_lines() { sed -n '/^Finished! Next level: \|^You.re dead! Restart Game$/p' "$1" | sed '/^You/q'; }

"$game" --headless --autoplay --autoplay-fail-at 4 --frames 5000 --data-dir "$work/data" \
  --settings "$work/settings.json" >"$work/game.log" 2>&1
device="$(head -n 1 "$work/data/device-id")"
submitted="$(grep -c '^NetworkController.SubmitScore() ' "$work/game.log" || true)"
if [[ "$submitted" != 3 ]] || grep -q '^Failed to submit score' "$work/game.log"; then
  echo "the run's three bests were not all accepted:" >&2
  grep '^NetworkController\.\|^Failed' "$work/game.log" >&2
  exit 1
fi
# Its later parts continued the kept run: the service refused nothing, not even once.
if grep -q 'refused' "$work/board.log"; then
  echo "the service refused a part of the run:" >&2
  cat "$work/board.log" >&2
  exit 1
fi
ask "$url/leaderboard?i=rabbitroad&r=global" >"$work/board.json"
if ! grep -q "\"$device\":{[^}]*\"score\":3" "$work/board.json"; then
  echo "the board does not show the run's 3: $(cat "$work/board.json")" >&2
  exit 1
fi

# The best run, as a board row's tap fetches it.
ask --fail "$url/run?i=rabbitroad&p=$device" -o "$work/best.rrun"
verdict="$("$board" verify "$work/best.rrun")"
echo "$verdict"
[[ "$verdict" == "verified score 3"* ]] || { echo "the best run does not verify to 3" >&2; exit 1; }
"$game" --headless --frames 20000 --data-dir "$work/watch-data" --watch "$work/best.rrun" \
  >"$work/watch.log" 2>&1
# The kept record ends with the last level cleared: the fall was no new best.
if ! diff <(run_lines "$work/game.log" | grep '^Finished') <(run_lines "$work/watch.log"); then
  echo "the watched best run wrote other lines than the run itself" >&2
  exit 1
fi

# A run with a seed given by hand proves nothing of the device's own roads.
"$game" --headless --autoplay --autoplay-fail-at 3 --frames 5000 --seed 7 \
  --data-dir "$work/seeded-data" --settings "$work/settings.json" >"$work/seeded.log" 2>&1
seeded="$(head -n 1 "$work/seeded-data/device-id")"
if ! grep -q '^Failed to submit score. Error: HTTP status 403' "$work/seeded.log"; then
  echo "a fixed-seed run was not refused:" >&2
  grep '^NetworkController\.\|^Failed' "$work/seeded.log" >&2
  exit 1
fi
if ask "$url/leaderboard?i=rabbitroad&r=global" | grep -q "$seeded"; then
  echo "a fixed-seed run reached the board" >&2
  exit 1
fi
echo "verified play: accepted, shown, fetched, watched; the fixed-seed run refused"
