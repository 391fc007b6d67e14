#!/usr/bin/env bash
# Start-up time and peak memory of the whole game process beside bare SDL programs, run after
# run in turns (the machine may be busy: read the medians and ratios), each figure from
# /usr/bin/time: wall seconds and the largest resident size.
#
# - cold start: the game's first frame from an empty data folder, then exit, against
#   bare_sdl_window drawing the same first picture from a PNG;
# - warm start: the same with the data folder of an earlier run, against bare_sdl_window
#   opening a window of the frame's size and presenting one cleared frame;
# - peak memory over 600 frames: the bot's run from the home screen through the story into
#   the game (cold, and warm: a first start's preferences with the pictures already kept), and
#   the home screen at rest with a best of 180 (warm), against
#   bare_sdl_sprites replaying the frames the drawn-frame benchmark recorded: a new game's
#   first 600 frames, and the home screen at rest with a best of 180. The bare replay holds
#   its recorded calls beside its pictures (it prints how much); a program that knew its
#   frames would not.
#
#   bench/start_and_memory_side_by_side.sh [BUILD_FOLDER [ROUNDS]]   (default build/release, 5)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build/release}"
rounds="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
game="$build/rabbit-road"
window="$build/bench/bare_sdl_window"
sprites="$build/bench/bare_sdl_sprites"

median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]}'; }

# measure OUT COMMAND...: appends "seconds kilobytes" of one run to OUT (time's own seconds
# are centiseconds: too coarse for a start).
measure() {
  local out="$1" start end
  shift
  start="$(date +%s%N)"
  /usr/bin/time -o "$work/time" -f "%M" "$@" >/dev/null 2>&1 || true
  end="$(date +%s%N)"
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.4f", (e - s) / 1e9}') $(cat "$work/time")" \
    >>"$out"
}

# A data folder with only the picture cache of an earlier run: the same preferences as a first
# start (so the same scenes), with its pictures already drawn.
fresh_with_pictures() {
  rm -rf "$work/cold"
  mkdir -p "$work/cold"
  cp -r "$1/picture-cache" "$work/cold/"
}

rows=()
# row NAME UNIT COLUMN GAME_FILE BARE_FILE: the medians of one column (1 seconds, 2 KB).
row() {
  local name="$1" unit="$2" column="$3" g b
  g="$(awk -v c="$column" '{print $c}' "$4" | median)"
  b="$(awk -v c="$column" '{print $c}' "$5" | median)"
  rows+=("$(awk -v n="$name" -v u="$unit" -v c="$column" -v g="$g" -v b="$b" 'BEGIN {
    if (c == 1) { g *= 1000; b *= 1000 } else { g /= 1024; b /= 1024 }
    printf "| %-44s | %8.1f %-3s | %8.1f %-3s | %5.2f× | %+7.1f |", n, g, u, b, u,
      (b > 0 ? g / b : 0), g - b }')")
}

# The game's first frame at each scale as the PNG the cold start's bare shows.
for scale in 1 3; do
  "$game" --headless --scale "$scale" --frames 1 --data-dir "$work/first-$scale" \
    --screenshot "$work/first-$scale.png" >/dev/null 2>&1
done
# The frames the bare replays, recorded by the game's own drawn-frame benchmark.
RR_DRAW_REPLAY_DIR="$work" "$build/bench/drawn_frame_bench" \
  --benchmark_filter='DrawnHome/scale:./window:0/|DrawnFrame/session/level:1/scale:./window:0' \
  >/dev/null 2>&1
mkdir -p "$work/home-180"
echo '{"best": 180, "name": "Sunny Hopper", "ChapterViewed": 5}' >"$work/home-180/preferences.json"
"$game" --headless --frames 1 --data-dir "$work/home-180" >/dev/null 2>&1

for scale in 1 3; do
  s="$scale"
  x=$([[ $scale == 3 ]] && echo "_x3" || true)
  "$game" --headless --scale "$s" --frames 1 --data-dir "$work/data-warm-$s" >/dev/null 2>&1
  "$game" --headless --autoplay --scale "$s" --frames 600 --data-dir "$work/data-run-warm-$s" \
    >/dev/null 2>&1
  for ((round = 0; round < rounds; ++round)); do
    rm -rf "$work/cold"
    measure "$work/cold-start-$s" "$game" --headless --scale "$s" --frames 1 --data-dir "$work/cold"
    measure "$work/bare-png-$s" "$window" --headless --picture "$work/first-$s.png"
    measure "$work/warm-start-$s" "$game" --headless --scale "$s" --frames 1 \
      --data-dir "$work/data-warm-$s"
    measure "$work/bare-window-$s" "$window" --headless --size "$((390 * s))x$((844 * s))"
    rm -rf "$work/cold"
    measure "$work/run-cold-$s" "$game" --headless --autoplay --scale "$s" --frames 600 \
      --data-dir "$work/cold"
    fresh_with_pictures "$work/data-run-warm-$s"
    measure "$work/run-warm-$s" "$game" --headless --autoplay --scale "$s" --frames 600 \
      --data-dir "$work/cold"
    measure "$work/bare-session-$s" "$sprites" --replay "$work/session$x.replay" 600
    measure "$work/home-$s" "$game" --headless --scale "$s" --frames 600 \
      --data-dir "$work/home-180"
    measure "$work/bare-home-$s" "$sprites" --replay "$work/home$x.replay" 600
  done
  row "cold start, ${s}×, vs the first frame from a PNG" ms 1 "$work/cold-start-$s" \
    "$work/bare-png-$s"
  row "warm start, ${s}×, vs a bare window" ms 1 "$work/warm-start-$s" "$work/bare-window-$s"
  row "peak, 600 frames of the bot, ${s}×, cold" MiB 2 "$work/run-cold-$s" \
    "$work/bare-session-$s"
  row "peak, 600 frames of the bot, ${s}×, warm" MiB 2 "$work/run-warm-$s" \
    "$work/bare-session-$s"
  row "peak, the bot, ${s}×, warm, vs the home bare" MiB 2 "$work/run-warm-$s" \
    "$work/bare-home-$s"
  row "peak, home at rest (best 180), ${s}×, warm" MiB 2 "$work/home-$s" "$work/bare-home-$s"
done

echo "Whole processes, $rounds runs each in turns, medians"
echo "| figure                                       |     game     |     bare     | ratio  |    gap  |"
echo "| -------------------------------------------- | ------------ | ------------ | ------ | ------- |"
printf '%s\n' "${rows[@]}"
