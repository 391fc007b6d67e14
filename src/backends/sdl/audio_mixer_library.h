// SDL_mixer, loaded once the game is on screen rather than when the program starts: the
// library pulls in a dozen more (synthesizers, sound servers) that the first frame has no use
// for. Loading may run on a thread of its own; the functions are used once it has returned.
#pragma once

#include <SDL_mixer.h>

namespace engine::sdl {

struct AudioMixerLibrary {
  AudioMixerLibrary() = default;
  AudioMixerLibrary(const AudioMixerLibrary&) = delete;
  AudioMixerLibrary& operator=(const AudioMixerLibrary&) = delete;
  ~AudioMixerLibrary() = default;

  // False, with SDL's error set, when the library or one of its functions is not there.
  bool Load();
  bool loaded() const { return loaded_; }

  decltype(&Mix_Init) Init = nullptr;
  decltype(&Mix_Quit) Quit = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  // The game's own voices are mixed here, on top of the music stream.
  decltype(&Mix_SetPostMix) SetPostMix = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  // The one music stream, decoded as it plays.
  decltype(&Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
  decltype(&Mix_FreeMusic) FreeMusic = nullptr;
  decltype(&Mix_PlayMusic) PlayMusic = nullptr;
  decltype(&Mix_HaltMusic) HaltMusic = nullptr;
  decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
  decltype(&Mix_PauseMusic) PauseMusic = nullptr;
  decltype(&Mix_ResumeMusic) ResumeMusic = nullptr;

 private:
  bool loaded_ = false;
};

}  // namespace engine::sdl
