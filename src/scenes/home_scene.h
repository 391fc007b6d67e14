// The "Home" scene: the beach with the pile of rescued carrots, the title, the play button and
// the comic covers. It opens first, so it also brings the objects that live for the whole run.
#pragma once

#include "platform/core/world.h"

namespace rabbit {

void BuildHomeScene(engine::World& world);

// The parts, for tests that build one of them alone.
void BuildSurvivors(engine::World& world);
void BuildHomeBeach(engine::World& world);
void BuildHomeInterface(engine::World& world);
engine::ObjectTemplate RescuedCarrotTemplate();

}  // namespace rabbit
