// The game's state for the page's tests (rr_web_game_state, read by web/app.js).
#pragma once

namespace engine {
class World;
}

namespace rabbit {

// The world the probe reads from now on.
void ProbeWorld(engine::World& world);

}  // namespace rabbit
