// Records what the game's SDL backend draws into its frame, as a draw replay. Linked into a
// program, it stands in front of SDL's own texture, copy, fill, clear and present functions
// there; each call goes on to SDL unchanged, and is noted only while a recording runs.
#pragma once

#include "draw_replay.h"

namespace sdl_call_recorder {

// From now on every texture made from a surface keeps a copy of its pixels, so a recording can
// carry the pictures it draws. Call before the backend opens.
void Enable();
bool enabled();

// Notes the calls that draw into the window (not those of a screenshot's texture); a present
// ends each frame.
void Begin();
// Stops noting; the frames since Begin with the pictures they draw.
draw_replay::Replay End();

}  // namespace sdl_call_recorder
