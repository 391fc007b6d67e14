// The "Story" scene: one comic chapter, its panels appearing one after another, and the button
// that goes on to the game.
#pragma once

#include "platform/core/world.h"

namespace rabbit {

void BuildStoryScene(engine::World& world);

}  // namespace rabbit
