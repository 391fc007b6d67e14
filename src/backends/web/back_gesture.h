// The call of back_gesture.js: the browser's back gesture closes what Escape closes.
#pragma once

extern "C" {
// Once a frame: 1 while the game has something open that Escape closes, 0 otherwise.
void rr_web_back_closes(int open);
}
