// The audio controller's object, with its two channels and the game's sounds, as the first
// scene places it among the objects that stay from scene to scene.
#pragma once

#include "game/audio_controller.h"
#include "platform/core/world.h"

namespace rabbit {

AudioController& BuildAudioController(engine::World& world);

}  // namespace rabbit
