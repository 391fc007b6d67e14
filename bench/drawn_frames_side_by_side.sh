#!/usr/bin/env bash
# The game's drawn frame beside the bare SDL program drawing the same recorded frames the
# fastest way it can, run after run in turns: level 10's play and the home screen at rest, at
# 390×844 and 1170×2532, offscreen with the software renderer and (under Xvfb) in a window with
# the accelerated renderer; then CPU per frame in a vsynced 1170×2532 window. Ends with a table
# of frame times, the median of the runs' medians and of their means: game, bare, game / bare.
#
#   bench/drawn_frames_side_by_side.sh [BUILD_FOLDER [ROUNDS]]   (default build/release, 3)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build/release}"
rounds="${2:-3}"
replays="$(mktemp -d)"
trap 'rm -rf "$replays"' EXIT
export SDL_AUDIODRIVER=dummy
game="$build/bench/drawn_frame_bench"
bare="$build/bench/bare_sdl_sprites"
# A screen tall enough for the phone's 2532 pixels.
display=(xvfb-run -a -s "-screen 0 1280x2600x24")

# The median of the numbers on standard input.
median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]}'; }

rows=()
# case NAME BENCHMARK REPLAY WINDOW: rounds of the game's benchmark, then the bare replaying the
# frames the game's first run recorded; each median_ms is one run's median frame.
run_case() {
  local name="$1" filter="$2" replay="$3" window="$4"
  local wrap=(env SDL_VIDEODRIVER=offscreen) bare_flags=()
  if [[ "$window" == 1 ]]; then
    wrap=("${display[@]}" env SDL_VIDEODRIVER=x11)
    bare_flags=(--window)
  fi
  local games=() bares=() gameMeans=() bareMeans=()
  for ((round = 0; round < rounds; ++round)); do
    local out
    out="$("${wrap[@]}" RR_DRAW_REPLAY_DIR="$replays" "$game" --benchmark_filter="$filter" 2>&1)"
    echo "$out" | grep -E "^(Drawn|Vsynced)" || true
    games+=("$(echo "$out" | grep -o 'median_ms=[0-9.e+-]*' | head -1 | cut -d= -f2 || true)")
    gameMeans+=("$(echo "$out" | grep -o 'frame_ms=[0-9.e+-]*' | head -1 | cut -d= -f2 || true)")
    out="$("${wrap[@]}" "$bare" --replay "$replays/$replay" "${bare_flags[@]}" 2>&1)"
    echo "$out"
    bares+=("$(echo "$out" | grep -o 'median [0-9.]*' | head -1 | cut -d' ' -f2 || true)")
    bareMeans+=("$(echo "$out" | grep -o 'mean [0-9.]*' | head -1 | cut -d' ' -f2 || true)")
  done
  local g b gm bm
  g="$(printf '%s\n' "${games[@]}" | median)"
  b="$(printf '%s\n' "${bares[@]}" | median)"
  gm="$(printf '%s\n' "${gameMeans[@]}" | median)"
  bm="$(printf '%s\n' "${bareMeans[@]}" | median)"
  rows+=("$(awk -v n="$name" -v g="$g" -v b="$b" -v gm="$gm" -v bm="$bm" \
    'BEGIN {printf "| %-34s | %8.3f | %8.3f | %6.2f× | %8.3f | %8.3f | %6.2f× |", n, g, b,
            (b > 0 ? g / b : 0), gm, bm, (bm > 0 ? gm / bm : 0)}')")
}

for window in 0 1; do
  kind=$([[ $window == 1 ]] && echo "window (Xvfb), accelerated" || echo "offscreen, software")
  for scale in 1 3; do
    suffix=$([[ $scale == 3 ]] && echo "_x3" || true)$([[ $window == 1 ]] && echo "_window" || true)
    size=$([[ $scale == 3 ]] && echo "1170×2532" || echo "390×844")
    run_case "Game level 10, $size, $kind" "DrawnFrame/play/level:10/scale:$scale/window:$window/" \
      "level_10$suffix.replay" "$window"
    run_case "Home at rest, $size, $kind" "DrawnHome/scale:$scale/window:$window/" \
      "home$suffix.replay" "$window"
  done
done

echo "== CPU per frame in a vsynced 1170×2532 window (Xvfb), 600 frames"
"${display[@]}" env SDL_VIDEODRIVER=x11 RR_DRAW_REPLAY_DIR="$replays" "$game" \
  --benchmark_filter='VsyncedWindowCpu|DrawnFrame/session/level:1/scale:3/window:0'
"${display[@]}" env SDL_VIDEODRIVER=x11 "$bare" --replay "$replays/session_x3.replay" 600 \
  --window --vsync

echo
echo "Frame, ms ($rounds runs each: the median of their medians, then of their means)"
echo "| picture                            |   game   |   bare   | ratio   |   game   |   bare   | ratio   |"
echo "|                                    |  median  |  median  |         |   mean   |   mean   |         |"
echo "| ---------------------------------- | -------- | -------- | ------- | -------- | -------- | ------- |"
printf '%s\n' "${rows[@]}"
