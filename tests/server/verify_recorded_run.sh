#!/usr/bin/env bash
# A run the bot plays in the real app (falling on level 4), recorded with --run-record, then
# replayed offline by `rabbit-road-board verify` and watched with `rabbit-road --watch`: the same
# score as the "Finished! Next level: N" lines the run wrote before its fall, and the watch writes
# those same lines and the fall, and writes no record of it as the player's own. A record cut short
# is refused, with exit 1 and why.
# Usage: verify_recorded_run.sh GAME BOARD WORK_DIR
set -euo pipefail
game="$1"
board="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"

"$game" --headless --autoplay-fail-at 4 --frames 5000 --data-dir "$work/data" \
  --run-record "$work/run.rrun" >"$work/game.log" 2>&1
# The lines of a run, up to and with its fall.
run_lines() { sed -n '/^Finished! Next level: \|^You.re dead! Restart Game$/p' "$1" | sed '/^You/q'; }
cleared="$(run_lines "$work/game.log" | grep -c '^Finished! Next level: ')"
if ! grep -q "^You're dead! Restart Game$" "$work/game.log"; then
  echo "the bot never fell" >&2
  exit 1
fi

verdict="$("$board" verify "$work/run.rrun")"
echo "$verdict"
if [[ "$verdict" != "verified score $cleared ("*"fell on level $((cleared + 1)))" ]]; then
  echo "the run cleared $cleared levels; verify says otherwise" >&2
  exit 1
fi

watch_status=0
"$game" --headless --frames 20000 --data-dir "$work/watch-data" --watch "$work/run.rrun" \
  --run-record "$work/watched.rrun" >"$work/watch.log" 2>&1 || watch_status=$?
if ! diff <(run_lines "$work/game.log") <(run_lines "$work/watch.log"); then
  echo "the watched run wrote other lines than the run itself" >&2
  exit 1
fi
# The watcher played no run of their own: there is no last run of theirs to write.
if [[ $watch_status != 1 || -e "$work/watched.rrun" ]] ||
  ! grep -q "^Could not write the run record $work/watched.rrun: no run of the player's own was played$" \
    "$work/watch.log"; then
  echo "a watch was written as the player's last run (status $watch_status)" >&2
  exit 1
fi

# A record cut short by a byte is no record.
head -c -1 "$work/run.rrun" >"$work/forged.rrun"
if forged="$("$board" verify "$work/forged.rrun")"; then
  echo "a forged record was verified: $forged" >&2
  exit 1
fi
echo "$forged"
[[ "$forged" == refused:* ]]
