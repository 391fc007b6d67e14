// The "Game" scene and its object templates, assembled in code.
#pragma once

#include "platform/core/world.h"

namespace rabbit {

void BuildGameScene(engine::World& world);

engine::ObjectTemplate LandTemplate();
engine::ObjectTemplate RabbitTemplate();
engine::ObjectTemplate WaterTileTemplate();

}  // namespace rabbit
