/*
 * Creates one object in the given world that carries the audio controller and two audio sources,
 * and gives the controller the path of each sound. Music and effects get a source each, so each
 * has a channel of its own, both on the controller's object.
 */
#include "scenes/audio_controller_object.h"

#include "platform/core/game_object.h"

namespace rabbit {

AudioController& BuildAudioController(engine::World& world) {
  engine::GameObject& object = world.CreateObject("AudioController");
  auto& audio = object.AddComponent<AudioController>();
  audio.audioMusic = &object.AddComponent<engine::AudioSource>();
  audio.audioSound = &object.AddComponent<engine::AudioSource>();
  audio.backgroundMusicHome = {"sounds/music_home.ogg"};
  audio.backgroundMusicStory = {"sounds/music_story.ogg"};
  audio.winOrLoose = {"sounds/win_or_loose.ogg"};
  audio.win = {"sounds/win.ogg"};
  audio.waterSplash = {"sounds/water_splash.ogg"};
  audio.up = {"sounds/step_up.ogg"};
  audio.down = {"sounds/step_down.ogg"};
  audio.left = {"sounds/step_left.ogg"};
  audio.right = {"sounds/step_right.ogg"};
  audio.buttonTap = {"sounds/button_tap.ogg"};
  return audio;
}

}  // namespace rabbit
