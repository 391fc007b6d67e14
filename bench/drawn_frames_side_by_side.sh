#!/usr/bin/env bash
# The game's drawn frame beside the bare SDL program drawing the same recorded frames, in one
# run: at 390×844 and 1170×2532, offscreen with the software renderer and (under Xvfb) in a
# window with the accelerated renderer, then CPU per frame in a vsynced 1170×2532 window.
#
#   bench/drawn_frames_side_by_side.sh [BUILD_FOLDER]   (default build/release)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build/release}"
replays="$(mktemp -d)"
trap 'rm -rf "$replays"' EXIT
export SDL_AUDIODRIVER=dummy
game="$build/bench/drawn_frame_bench"
bare="$build/bench/bare_sdl_sprites"
# A screen tall enough for the phone's 2532 pixels.
display=(xvfb-run -a -s "-screen 0 1280x2600x24")

echo "== software renderer, offscreen"
SDL_VIDEODRIVER=offscreen RR_DRAW_REPLAY_DIR="$replays" "$game" \
  --benchmark_filter='DrawnFrame/(play/level:10|session/level:1)/scale:[13]/window:0'
for replay in level_10 level_10_x3 session session_x3; do
  SDL_VIDEODRIVER=offscreen "$bare" --replay "$replays/$replay.replay"
done

echo "== accelerated renderer in a window (Xvfb), no vsync"
"${display[@]}" env SDL_VIDEODRIVER=x11 "$game" \
  --benchmark_filter='DrawnFrame/play/level:10/scale:[13]/window:1'
for replay in level_10 level_10_x3; do
  "${display[@]}" env SDL_VIDEODRIVER=x11 "$bare" --replay "$replays/$replay.replay" --window
done

echo "== CPU per frame in a vsynced 1170×2532 window (Xvfb), 600 frames"
"${display[@]}" env SDL_VIDEODRIVER=x11 "$game" --benchmark_filter='VsyncedWindowCpu'
"${display[@]}" env SDL_VIDEODRIVER=x11 "$bare" --replay "$replays/session_x3.replay" 600 \
  --window --vsync
